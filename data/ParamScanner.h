#pragma once

#include <QString>
#include <QStringList>

// Turns every :name outside quotes, backquotes and comments into "?" and
// appends the names to `names` in the order they occur. Returns the statement
// sent to the server.
QString scanParams(const QString& text, QStringList& names);
