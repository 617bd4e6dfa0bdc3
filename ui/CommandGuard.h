#pragma once
// Runs one user command (menu action, button, list event). An error that the
// command does not catch itself ends the command and is shown in the
// top-level error box; the program goes on. No exception leaves the guard.

#include <functional>

class QWidget;

// Returns true when the command ran to its end.
bool guardCommand(const std::function<void()>& command, QWidget* parent = nullptr);
