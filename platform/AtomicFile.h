#pragma once
// Replaces a file whole or not at all: the bytes go to a temporary file beside it,
// which is renamed over the old one only when everything was written. A crash or a full
// disk leaves the old file as it was. A failed write says why, in words for the user.
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace zv {

struct FileWrite {
    bool ok = false;
    int error = 0;         // the system's error number of the step that failed
    bool notAFile = false; // the path leads to a folder, a device or a pipe
    explicit operator bool() const { return ok; }
};

// The file now holds exactly these bytes, or it is as it was. A path that stands for
// something other than a regular file (a device, a pipe, a folder, also through a link)
// is never replaced. A link to a regular file has its target replaced. permissions: 0
// keeps the mode of the old file (a new one gets the default); otherwise the file mode
// (for example 0600 for credential files).
FileWrite WriteFile(const QString &path, const QByteArray &bytes, int permissions = 0);
// The same, true when it was written.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, int permissions = 0);
// Whether a file may be written at path: nothing is there yet, or a regular file.
bool IsReplaceableFile(const QString &path);

// The same for a writer that streams its bytes (a PDF): Begin, write through the device,
// then Commit. Until Commit puts the file in place the path is untouched; dropped without a
// Commit (a cancelled or failed job), the temporary file goes and the old file stays. A
// write the disk refuses fails, and so does every later one; Commit then says why.
class CAtomicFile : public QIODevice {
public:
    explicit CAtomicFile(const QString &path, int permissions = 0);
    ~CAtomicFile() override;
    CAtomicFile(const CAtomicFile &) = delete;
    CAtomicFile &operator=(const CAtomicFile &) = delete;

    // Makes the temporary file and opens the device for writing; fails as WriteFile does.
    FileWrite Begin();
    // Writes what is left, then puts the file in place, or says why it did not.
    FileWrite Commit();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    // The bytes held back so far to the temporary file; false when the disk refused them.
    bool Flush();
    void Discard();

    QString m_Path;
    int m_nPermissions;
    int m_nFd = -1;
    QByteArray m_Temporary;
    QByteArray m_Target;
    QByteArray m_Pending; // small writes gathered into fewer system calls
    int m_nError = 0;     // the first failure of a write
};

// Why a write failed, in plain words ("There is no space left on the device.").
QString WriteFailureReason(const FileWrite &write);
// What a failed write tells the user below its own first words: the path, why, and what
// became of the file: "The file was not changed." where one was there before (existed),
// else "No file was written.".
QString WriteFailureDetails(const QString &path, const QString &reason, bool existed);
// Whether something stands at path (a link that leads nowhere too): a failed write
// leaves it as it was.
bool SomethingAt(const QString &path);
// The reason given when the name leads to something other than a file.
QString NotAFileReason();

// Failures a test cannot cause as root (a read-only folder, a missing permission) or
// without filling a disk: the hook returns the error number to fail a step with, or 0.
enum class WriteStep { Create, Write, Rename };
using WriteFaultHook = int (*)(WriteStep step);
// Returns the hook that was set before.
WriteFaultHook SetWriteFaultHookForTests(WriteFaultHook hook);

} // namespace zv
