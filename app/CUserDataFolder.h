#pragma once
// The user data folder: <data home>/Brimwold/<application title>/. On the first start
// (no "DefaultUnits.dat" there yet) the default files are copied from the program folder.
#include <QString>

namespace CUserDataFolder {
QString PathFor(const QString &appDataFolder);
// Returns true when this was a first start and the defaults were copied. Failures are
// silent: later reads of a missing file give empty texts.
bool Prepare(const QString &userFolder, const QString &programFolder);
} // namespace CUserDataFolder
