#pragma once
// "Обновление АРМа": compares this program file's version with the version
// published for experts and, when they differ in any way, starts the updater
// with the program's path and the main window's id.

class Config;
class TDataES;
class QWidget;

void checkForUpdate(TDataES& dm, const Config& config, QWidget* mainWindow);
