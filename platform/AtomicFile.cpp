#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace zv {

namespace {

WriteFaultHook g_WriteFaultHook = nullptr;

// errno of a step: an injected fault first, else what the call left.
int FaultOf(WriteStep step)
{
    return g_WriteFaultHook ? g_WriteFaultHook(step) : 0;
}

// The file a save replaces: a link is followed to the file it names, as far as it goes.
QString ReplacedPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

mode_t DefaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

FileWrite Failed(int error)
{
    FileWrite write;
    write.error = error != 0 ? error : EIO;
    return write;
}

// Writes every byte; the error number of the failure, or 0.
int WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        if (const int fault = FaultOf(WriteStep::Write))
            return fault;
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        left -= n;
    }
    return FaultOf(WriteStep::Write);
}

} // namespace

bool IsReplaceableFile(const QString &path)
{
    // The saved file replaces what the path leads to, links followed: that must never be
    // a device or a pipe somewhere else.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    return S_ISREG(info.st_mode);
}

FileWrite WriteFile(const QString &path, const QByteArray &bytes, int permissions)
{
    if (!IsReplaceableFile(path)) {
        FileWrite write;
        write.notAFile = true;
        return write;
    }
    const QByteArray target = QFile::encodeName(ReplacedPath(path));
    QByteArray temporary = target + ".XXXXXX";
    if (const int fault = FaultOf(WriteStep::Create))
        return Failed(fault);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed(errno);

    struct stat old {};
    mode_t mode = DefaultMode();
    if (permissions != 0)
        mode = static_cast<mode_t>(permissions) & 07777;
    else if (::stat(target.constData(), &old) == 0)
        mode = old.st_mode & 07777;
    int error = ::fchmod(fd, mode) != 0 ? errno : 0;
    if (error == 0)
        error = WriteAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        error = FaultOf(WriteStep::Rename);
        if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
            error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return Failed(error);
    }
    FileWrite write;
    write.ok = true;
    return write;
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, int permissions)
{
    return WriteFile(path, bytes, permissions).ok;
}

QString NotAFileReason()
{
    return QStringLiteral("The name belongs to a folder, a device or a pipe, not to a file.");
}

QString WriteFailureReason(const FileWrite &write)
{
    if (write.notAFile)
        return NotAFileReason();
    switch (write.error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("There is no space left on the device.");
    case EROFS:
        return QStringLiteral("The folder is read-only.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("The folder does not exist.");
    case ENAMETOOLONG:
        return QStringLiteral("The name is too long.");
    case EISDIR:
        return NotAFileReason();
    default:
        return QString::fromLocal8Bit(std::strerror(write.error)) + QLatin1Char('.');
    }
}

WriteFaultHook SetWriteFaultHookForTests(WriteFaultHook hook)
{
    const WriteFaultHook old = g_WriteFaultHook;
    g_WriteFaultHook = hook;
    return old;
}

} // namespace zv
