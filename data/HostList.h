#pragma once
// The database server setting as a list of hosts: "host[:port]" entries in
// order of preference, separated by commas, semicolons or blanks; IPv6
// addresses in brackets ("[::1]:3306"). An entry without a port takes the
// profile's port; an empty setting is one entry for the local host.

#include <QString>
#include <vector>

struct HostPort {
    QString host;
    unsigned port = 0;
    bool operator==(const HostPort&) const = default;
};

// Throws EDatabaseError naming the entry when a port is not a number in
// 1..65535 or a bracket is not closed.
std::vector<HostPort> parseHostList(const QString& setting, unsigned defaultPort);
