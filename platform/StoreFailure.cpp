/*
 * Finds out why the settings or a folder cannot be written, and tells the user once per store in
 * each run. SyncSettings and FolderWriteFailure produce the reason. TellStoreFailureOnce records
 * every path it reports in one list for the run, which tests empty through
 * ResetStoreFailureNoticeForTests.
 */
#include "platform/StoreFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "platform/AtomicFile.h"
#include "platform/CMessageService.h"

namespace zv {

namespace {
QStringList g_ToldStores; // this run's stores told, as their paths

bool AlreadyTold(const QString &path)
{
    // A recorded path ending in "/" stands for a folder, so "/data/a.txt" counts as told once
    // "/data/" is recorded.
    for (const QString &told : g_ToldStores)
        if (path == told || (told.endsWith(u'/') && path.startsWith(told)))
            return true;
    return false;
}
} // namespace

QString FolderWriteFailure(const QString &folder)
{
    const QString probe = QDir(folder).filePath(QStringLiteral(".write-check"));
    const FileWrite write = WriteFile(probe, QByteArray());
    if (write.ok) {
        // Removing the probe leaves a writable folder as it was.
        QFile::remove(probe);
        return {};
    }
    return WriteFailureReason(write);
}

QString SyncSettings(QSettings &settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return {};
    const QFileInfo file(settings.fileName());
    // A folder in the settings file's place gets its own reason, because probing the parent folder
    // could still succeed.
    if (file.exists() && !file.isFile())
        return NotAFileReason();
    const QString reason = FolderWriteFailure(file.absolutePath());
    // If the folder takes a probe file, the fault lies with the settings file itself, so the
    // general sentence is used.
    return reason.isEmpty() ? QStringLiteral("The settings file could not be written.") : reason;
}

void TellStoreFailureOnce(const QString &path, const QString &reason, const QString &lost)
{
    if (AlreadyTold(path))
        return;
    g_ToldStores << path;
    CMessageService::Show(QStringLiteral("Unable to store the settings in\r\n\r\n%1\r\n\r\n%2\r\n\r\n%3").arg(path, reason, lost));
}

void TellStoreFailureOnce(const StoreFailure &failure)
{
    TellStoreFailureOnce(failure.path, failure.reason, failure.lost);
}

void ResetStoreFailureNoticeForTests()
{
    g_ToldStores.clear();
}

} // namespace zv
