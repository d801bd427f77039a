#pragma once
// A folder on a small file system of its own (a tmpfs mounted for the test) that is full:
// what the test put there first, then a filler that takes every free page, so that any
// further byte written there fails as on a full disk. Mounting needs root or CAP_SYS_ADMIN
// (the tests and CI run as root): Ok() says whether it was made, Why() why not.
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

class CFullDisk {
public:
    // A tmpfs of a few pages at folder (made if missing).
    explicit CFullDisk(const QString &folder) : m_Folder(folder), m_Path(QFile::encodeName(folder))
    {
        QDir().mkpath(folder);
        if (::mount("tmpfs", m_Path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0)
            m_Why = QStringLiteral("no tmpfs could be mounted at %1: %2")
                        .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
    // Lazily unmounted, so that a file a failed test left open never keeps it.
    ~CFullDisk()
    {
        if (Ok())
            ::umount2(m_Path.constData(), MNT_DETACH);
    }
    CFullDisk(const CFullDisk &) = delete;
    CFullDisk &operator=(const CFullDisk &) = delete;

    bool Ok() const { return m_Why.isEmpty(); }
    QString Why() const { return m_Why; }
    QString Path(const QString &name) const { return m_Folder + u'/' + name; }

    // A file written there while there is room.
    bool Put(const QString &name, const QByteArray &bytes) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    }
    // Takes the room that is left: the filler grows until the file system refuses a byte.
    bool Fill() const
    {
        const int fd =
            ::open(QFile::encodeName(Path(QStringLiteral("filler"))).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const QByteArray page(4096, 'x');
        int error = 0;
        for (qsizetype chunk : {page.size(), qsizetype(1)}) {
            while (::write(fd, page.constData(), static_cast<size_t>(chunk)) > 0) {
            }
            error = errno;
        }
        ::close(fd);
        return error == ENOSPC;
    }

private:
    QString m_Folder;
    QByteArray m_Path;
    QString m_Why;
};
