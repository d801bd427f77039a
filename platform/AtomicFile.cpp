/*
 * Writes a file by creating a temporary file beside its target, writing into it, syncing it and
 * renaming it over the target, so a reader sees either the old file or the whole new one.
 * CAtomicFile is a write-only QIODevice. Begin creates the temporary file and opens the device;
 * writes are gathered in m_Pending; Commit flushes, syncs, closes and renames. Discard, also run
 * by the destructor, closes and removes whatever is left. WriteFile wraps one Begin, write and
 * Commit, and a test hook can fail the create, write or rename step with a chosen error number.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace zv {

namespace {

// Null in normal runs, so every FaultOf returns 0 and only real system errors count.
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
    // umask can only be read by setting it, so the old mask is put back at once. A mask of 022
    // gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

FileWrite Failed(int error)
{
    FileWrite write;
    // 0 becomes EIO, so a failed result never carries error 0.
    write.error = error != 0 ? error : EIO;
    return write;
}

// Writes every byte; the error number of the failure, or 0.
int WriteAll(int fd, const char *data, qsizetype left)
{
    // write may take fewer bytes than asked. The loop goes on from where it stopped, and a call
    // interrupted by a signal is retried.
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
    // The hook is asked again after the last byte, so it can also fail a write of zero bytes.
    return FaultOf(WriteStep::Write);
}

FileWrite Written()
{
    FileWrite write;
    write.ok = true;
    return write;
}

// Small writes are gathered up to this before they go to the file.
constexpr qsizetype kGatheredBytes = 64 * 1024;

} // namespace

bool IsReplaceableFile(const QString &path)
{
    // The saved file replaces what the path leads to, links followed: that must never be
    // a device or a pipe somewhere else.
    struct stat info {};
    // Any stat failure, such as nothing at the path or a link that leads nowhere, counts as
    // replaceable; the later steps report whatever really fails.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    return S_ISREG(info.st_mode);
}

CAtomicFile::CAtomicFile(const QString &path, int permissions) : m_Path(path), m_nPermissions(permissions)
{
}

CAtomicFile::~CAtomicFile()
{
    Discard();
}

FileWrite CAtomicFile::Begin()
{
    if (!IsReplaceableFile(m_Path)) {
        FileWrite write;
        write.notAFile = true;
        return write;
    }
    // The temporary file is made beside the followed target, in the same folder, so the rename in
    // Commit moves it within one file system and replaces the target in one step.
    m_Target = QFile::encodeName(ReplacedPath(m_Path));
    QByteArray temporary = m_Target + ".XXXXXX";
    if (const int fault = FaultOf(WriteStep::Create))
        return Failed(fault);
    // mkostemp replaces the six X characters to make a new name and creates the file. O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed(errno);
    m_nFd = fd;
    m_Temporary = temporary;

    struct stat old {};
    // The mode is chosen in this order: explicit permissions, else the old file's mode, else the
    // umask default. Permissions 0600 give 0600 even when the old file was 0644.
    mode_t mode = DefaultMode();
    if (m_nPermissions != 0)
        mode = static_cast<mode_t>(m_nPermissions) & 07777;
    else if (::stat(m_Target.constData(), &old) == 0)
        mode = old.st_mode & 07777;
    if (::fchmod(fd, mode) != 0) {
        const int error = errno;
        Discard();
        return Failed(error);
    }
    // The device opens only after the temporary file exists, so QIODevice refuses writes on a
    // CAtomicFile whose Begin failed.
    QIODevice::open(QIODevice::WriteOnly);
    return Written();
}

qint64 CAtomicFile::readData(char *, qint64)
{
    return -1;
}

qint64 CAtomicFile::writeData(const char *data, qint64 size)
{
    // After the first failure every write fails, and that first error is what Commit reports.
    if (m_nFd < 0 || m_nError != 0)
        return -1;
    // A write of 64 KiB or more with nothing pending goes straight to the file. Smaller ones join
    // m_Pending, which is flushed once it reaches 64 KiB, so ten 8 KiB writes make two system
    // writes.
    if (m_Pending.isEmpty() && size >= kGatheredBytes) {
        m_nError = WriteAll(m_nFd, data, size);
        return m_nError == 0 ? size : -1;
    }
    m_Pending.append(data, size);
    if (m_Pending.size() >= kGatheredBytes && !Flush())
        return -1;
    return size;
}

bool CAtomicFile::Flush()
{
    m_nError = WriteAll(m_nFd, m_Pending.constData(), m_Pending.size());
    m_Pending.clear();
    return m_nError == 0;
}

FileWrite CAtomicFile::Commit()
{
    if (m_nFd < 0)
        return Failed(EBADF);
    // Flush, fsync and close run in this order; the first error wins, but close always runs so the
    // descriptor is released.
    int error = m_nError;
    if (error == 0 && !Flush())
        error = m_nError;
    // fsync puts the bytes on disk before the rename, so a crash cannot leave the target's name on
    // a file that is not yet complete.
    if (error == 0 && ::fsync(m_nFd) != 0)
        error = errno;
    if (::close(std::exchange(m_nFd, -1)) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        error = FaultOf(WriteStep::Rename);
        if (error == 0 && ::rename(m_Temporary.constData(), m_Target.constData()) != 0)
            error = errno;
    }
    if (error != 0) {
        Discard();
        return Failed(error);
    }
    // The name is cleared first so that Discard, run later by the destructor, does not unlink the
    // file that now sits at the target.
    m_Temporary.clear();
    QIODevice::close();
    return Written();
}

void CAtomicFile::Discard()
{
    if (m_nFd >= 0)
        ::close(std::exchange(m_nFd, -1));
    if (!m_Temporary.isEmpty())
        ::unlink(m_Temporary.constData());
    m_Temporary.clear();
    m_Pending.clear();
    if (isOpen())
        QIODevice::close();
}

FileWrite WriteFile(const QString &path, const QByteArray &bytes, int permissions)
{
    CAtomicFile file(path, permissions);
    // A failed Begin is returned unchanged, so notAFile and the error number reach the caller.
    if (const FileWrite begun = file.Begin(); !begun)
        return begun;
    // The write's result needs no check here: the device remembers a failure and Commit reports
    // it.
    file.write(bytes);
    return file.Commit();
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
        // Any other number uses the system's own message, with a full stop added.
        return QString::fromLocal8Bit(std::strerror(write.error)) + QLatin1Char('.');
    }
}

QString WriteFailureDetails(const QString &path, const QString &reason, bool existed)
{
    return path + QStringLiteral("\r\n\r\n") + reason + QStringLiteral("\r\n\r\n") +
           (existed ? QStringLiteral("The file was not changed.") : QStringLiteral("No file was written."));
}

bool SomethingAt(const QString &path)
{
    struct stat info {};
    // lstat does not follow a final link, so a link that leads nowhere still counts as something
    // there.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

WriteFaultHook SetWriteFaultHookForTests(WriteFaultHook hook)
{
    // Returning the old hook lets a test set it back when it is done.
    const WriteFaultHook old = g_WriteFaultHook;
    g_WriteFaultHook = hook;
    return old;
}

} // namespace zv
