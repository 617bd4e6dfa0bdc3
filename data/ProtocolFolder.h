#pragma once
// Where the folder "Протоколы" goes when the configuration names no folder.

#include <QString>

// programDir when the user may create folders in it (a copy of the program
// kept in a folder of the user's); otherwise, as for an installed program in
// a system folder, the user's documents folder, or the home folder when there
// is no documents folder.
QString defaultProtocolBaseDir(const QString& programDir);
