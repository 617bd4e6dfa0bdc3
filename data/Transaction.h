#pragma once
// Several statements that must take effect together or not at all.

#include <functional>

class DbConnection;

// Runs body between START TRANSACTION and COMMIT on the connection; body runs
// its statements through datasets on that same connection. A write conflict
// (or a cluster node refusing the commit) or a lost connection ends the
// transaction on the server; the whole body then runs again, a few times for
// conflicts and once after a loss. A loss during COMMIT leaves unknown whether
// it took effect, so body must set rows to a state (delete and insert a set,
// update to given values) rather than add to them. Any other failure rolls
// back and is thrown.
void runTransaction(DbConnection& connection, const std::function<void()>& body);
