#pragma once
// Command-line tools of arm-expert that run without a window.

#include <optional>
#include <QStringList>

// Runs the tool named on the command line, if any, and returns its exit code;
// nullopt when the program should start its window.
std::optional<int> runCommandLineTool(const QStringList& arguments);
// The value of --config, or empty.
QString configOption(const QStringList& arguments);
