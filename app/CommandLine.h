#pragma once
// The command line of arm-expert: its options, and the tools that run without
// a window (help, version, self-test, scramble).

#include <optional>
#include <QString>
#include <QStringList>

struct CommandLineOutcome {
    // Set when a tool ran or the command line was wrong: the program ends
    // with this code and opens no window.
    std::optional<int> exitCode;
    // The value of --config, or empty.
    QString configPath;
};

// Parses the arguments (the program's name first) and runs the tool they
// name, if any. A wrong command line prints the error and the help to
// standard error and gives the exit code 2.
CommandLineOutcome runCommandLine(const QStringList& arguments);
