/*
 * Reads and copies files only when they are regular files. OpenRegular checks the type by name,
 * opens without blocking, and checks again on the descriptor. ReadRegularFile reads that
 * descriptor into a buffer capped at one byte past maxBytes, and OpenRegularFile hands it to a
 * QFile. CopyRegularFile streams it in 64 KiB chunks into a CAtomicFile that is committed only
 * after the last chunk.
 */
#include "platform/SafeFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/AtomicFile.h"

namespace zv {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

// Checks the type before opening (opening some devices does something by itself), opens
// without blocking (a pipe with no writer would wait for ever), and checks the type again
// on the open descriptor, in case the name was replaced in between.
int OpenRegular(const QString &path, FileReadStatus &status)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // An empty encoded name and a path that stat cannot reach, a dangling link among them, both
    // report CannotOpen.
    if (native.isEmpty() || ::stat(native.constData(), &info) != 0) {
        status = FileReadStatus::CannotOpen;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        status = FileReadStatus::NotRegular;
        return -1;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status = FileReadStatus::CannotOpen;
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        status = S_ISREG(info.st_mode) ? FileReadStatus::CannotOpen : FileReadStatus::NotRegular;
        return -1;
    }
    status = FileReadStatus::Ok;
    return fd;
}

// Closes the descriptor when it leaves scope, so every early return in ReadRegularFile releases
// it.
class CDescriptor {
public:
    explicit CDescriptor(int fd) : m_fd(fd) {}
    ~CDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CDescriptor(const CDescriptor &) = delete;
    CDescriptor &operator=(const CDescriptor &) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// One read, retried when a signal interrupts it; -1 on an error.
qint64 ReadSome(int fd, char *into, qint64 size)
{
    for (;;) {
        const ssize_t got = ::read(fd, into, static_cast<size_t>(size));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

FileRead ReadRegularFile(const QString &path, qint64 maxBytes)
{
    FileRead result;
    const CDescriptor fd(OpenRegular(path, result.status));
    if (fd.Get() < 0)
        return result;
    struct stat info {};
    // A size already past the limit is refused unread; if fstat fails, the size counts as 0 and
    // the buffer grows as bytes arrive.
    if (::fstat(fd.Get(), &info) == 0 && info.st_size > maxBytes) {
        result.status = FileReadStatus::TooLarge;
        return result;
    }
    QByteArray bytes;
    // One byte more than the limit tells a file that grew past it.
    bytes.resize(static_cast<qsizetype>(std::min<qint64>(std::max<qint64>(info.st_size, 0), maxBytes) + 1));
    qint64 used = 0;
    for (;;) {
        // Take maxBytes 100 and a file stat'ed at 10 bytes that grows to 200. The 11-byte buffer
        // fills, and since 11 ≤ 100 it grows to min(11 + 65536, 101) = 101. That fills too, and
        // 101 > 100 gives Grew.
        if (used == bytes.size()) {
            if (used > maxBytes) {
                result.status = FileReadStatus::Grew;
                return result;
            }
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(used + kChunkBytes, maxBytes + 1)));
        }
        const qint64 got = ReadSome(fd.Get(), bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            result.status = FileReadStatus::CannotOpen;
            return result;
        }
        if (got == 0)
            break;
        used += got;
    }
    if (used > maxBytes) {
        result.status = FileReadStatus::Grew;
        return result;
    }
    bytes.resize(static_cast<qsizetype>(used));
    result.bytes = std::move(bytes);
    result.status = FileReadStatus::Ok;
    return result;
}

FileReadStatus OpenRegularFile(const QString &path, QFile &file)
{
    FileReadStatus status;
    const int fd = OpenRegular(path, status);
    if (fd < 0)
        return status;
    // Once open, the QFile owns the descriptor and closes it; a failed open leaves it to be closed
    // here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileReadStatus::CannotOpen;
    }
    return FileReadStatus::Ok;
}

FileCopy CopyRegularFile(const QString &source, const QString &target, qint64 maxBytes)
{
    FileCopy copy;
    QFile in;
    copy.read = OpenRegularFile(source, in);
    if (copy.read != FileReadStatus::Ok)
        return copy;
    CAtomicFile out(target);
    if (const FileWrite begun = out.Begin(); !begun) {
        copy.write = begun;
        return copy;
    }
    QByteArray chunk(static_cast<qsizetype>(kChunkBytes), Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0) {
            copy.read = FileReadStatus::CannotOpen;
            return copy;
        }
        if (got == 0)
            break;
        copied += got;
        // A negative maxBytes sets no limit, and the limit counts the bytes actually read, not the
        // size stat reported.
        if (maxBytes >= 0 && copied > maxBytes) {
            copy.read = FileReadStatus::TooLarge;
            return copy;
        }
        if (out.write(chunk.constData(), got) != got)
            break; // the commit says why
    }
    copy.write = out.Commit();
    return copy;
}

} // namespace zv
