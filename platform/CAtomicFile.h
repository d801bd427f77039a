#pragma once
// Replaces a file whole or not at all: the bytes go to a temporary file beside it,
// which is renamed over the old one only when everything was written. A crash or a full
// disk leaves the old file as it was.
#include <QByteArray>
#include <QString>

namespace zv {

// Returns true when the file now holds exactly these bytes. A path that stands for
// something other than a regular file (a device, a pipe, a folder, also through a link)
// is never replaced: false. permissions: 0 keeps the
// default; otherwise the file mode (for example 0600 for credential files).
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, int permissions = 0);
// Whether a file may be written at path: nothing is there yet, or a regular file.
bool IsReplaceableFile(const QString &path);

} // namespace zv
