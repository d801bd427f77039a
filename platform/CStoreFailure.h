#pragma once
// Settings and data files that cannot be stored (the settings file's place taken by a
// folder, a read-only user data folder, a full disk): the user hears it once per run, at
// the first write that fails, with where and why; the program goes on without them.
#include <QString>

class QSettings;

namespace zv {

// Writes the settings profile out: empty when it was stored, else why not.
QString SyncSettings(QSettings &settings);
// Why no file can be written in the folder, found by trying one; empty when one can.
QString FolderWriteFailure(const QString &folder);
// Tells the user, once per run, that what belongs at path could not be stored, why, and
// what will therefore not be kept (a whole sentence).
void TellStoreFailureOnce(const QString &path, const QString &reason, const QString &lost);
void ResetStoreFailureNoticeForTests();

} // namespace zv
