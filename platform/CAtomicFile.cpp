/*
 * Writes a whole file through QSaveFile, which writes to a temporary file and puts it in place on
 * commit. A path that leads to anything other than a regular file, or to nothing, is refused
 * before writing. A nonzero permissions value is turned into Qt's read and write flags; execute
 * and special bits are not carried over.
 */
#include "platform/CAtomicFile.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileDevice>
#include <QSaveFile>

namespace zv {

bool IsReplaceableFile(const QString &path)
{
    // The saved file replaces what the path leads to, links followed: that must never be
    // a device or a pipe somewhere else.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    return S_ISREG(info.st_mode);
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, int permissions)
{
    if (!IsReplaceableFile(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Only the read and write bits are mapped, so 0640 gives ReadOwner, WriteOwner and ReadGroup.
    if (permissions != 0) {
        QFileDevice::Permissions p;
        if (permissions & 0400) p |= QFileDevice::ReadOwner;
        if (permissions & 0200) p |= QFileDevice::WriteOwner;
        if (permissions & 0040) p |= QFileDevice::ReadGroup;
        if (permissions & 0020) p |= QFileDevice::WriteGroup;
        if (permissions & 0004) p |= QFileDevice::ReadOther;
        if (permissions & 0002) p |= QFileDevice::WriteOther;
        if (!file.setPermissions(p)) {
            file.cancelWriting();
            return false;
        }
    }
    // A short write cancels the save, so the path keeps what it held before.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace zv
