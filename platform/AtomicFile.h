#pragma once
// Replaces a file whole or not at all: the bytes go to a temporary file beside it,
// which is renamed over the old one only when everything was written. A crash or a full
// disk leaves the old file as it was. A failed write says why, in words for the user.
#include <QByteArray>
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

// Why a write failed, in plain words ("There is no space left on the device.").
QString WriteFailureReason(const FileWrite &write);
// The reason given when the name leads to something other than a file.
QString NotAFileReason();

// Failures a test cannot cause as root (a read-only folder, a missing permission) or
// without filling a disk: the hook returns the error number to fail a step with, or 0.
enum class WriteStep { Create, Write, Rename };
using WriteFaultHook = int (*)(WriteStep step);
// Returns the hook that was set before.
WriteFaultHook SetWriteFaultHookForTests(WriteFaultHook hook);

} // namespace zv
