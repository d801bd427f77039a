#pragma once
// Settings and data files that cannot be stored (the settings file's place taken by a
// folder, a read-only user data folder, a full disk): the user hears it at the first write
// that fails, with where and why, once for each store: the settings file, the user data
// folder, a data file. The program goes on without them.
#include <QString>

class QSettings;

namespace zv {

// Writes the settings profile out: empty when it was stored, else why not.
QString SyncSettings(QSettings &settings);
// Why no file can be written in the folder, found by trying one; empty when one can.
QString FolderWriteFailure(const QString &folder);
// One store that could not be written: where, why, and what will therefore not be kept (a
// whole sentence).
struct StoreFailure {
    QString path;
    QString reason;
    QString lost;
};
// Tells the user that what belongs at path could not be stored: once per run for each
// store, whatever other store was told before, and not for a file of a folder (a path
// ending in "/") already told.
void TellStoreFailureOnce(const QString &path, const QString &reason, const QString &lost);
void TellStoreFailureOnce(const StoreFailure &failure);
void ResetStoreFailureNoticeForTests();

} // namespace zv
