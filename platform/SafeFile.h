#pragma once
// Reading files that the user or another program put in our way: only regular files are
// read, never more than a limit, and opening never blocks. A named pipe, a device or a
// folder where a file was expected is refused before anything is read from it; a file
// that grows past its limit while it is read is refused too. The file's size as the
// system reports it is not trusted (files of /proc and some network mounts say 0).
#include <QByteArray>
#include <QString>

#include "platform/AtomicFile.h"

class QFile;

namespace zv {

enum class FileReadStatus {
    Ok,
    CannotOpen, // missing, no permission, or another open error
    NotRegular, // a pipe, device, socket or folder
    TooLarge,   // larger than the limit when it was opened
    Grew,       // grew past the limit while it was read
};

struct FileRead {
    FileReadStatus status = FileReadStatus::CannotOpen;
    QByteArray bytes; // empty unless status is Ok
    bool Ok() const { return status == FileReadStatus::Ok; }
};

// Limits of the program's own files.
constexpr qint64 kMaxDataFileBytes = 4 * 1024 * 1024;  // small files of the user data folder
constexpr qint64 kMaxHelpFileBytes = 16 * 1024 * 1024; // the help text
constexpr qint64 kMaxTestFileBytes = 64 * 1024 * 1024; // a test or configuration file

// Reads the whole of a regular file of at most maxBytes bytes.
FileRead ReadRegularFile(const QString &path, qint64 maxBytes);

// Opens a regular file for reading without blocking; file takes the descriptor and closes
// it. Ok, CannotOpen or NotRegular.
FileReadStatus OpenRegularFile(const QString &path, QFile &file);

// What a copy did: read says whether the source could be read (Ok, CannotOpen, NotRegular,
// TooLarge); where it could, write says whether the target now holds the copy, else why not.
struct FileCopy {
    FileReadStatus read = FileReadStatus::CannotOpen;
    FileWrite write;
    bool Ok() const { return read == FileReadStatus::Ok && write.ok; }
};

// Copies a regular file in pieces (never whole in memory) and replaces target atomically:
// a failed copy leaves the target as it was. A source past maxBytes is TooLarge (a negative
// maxBytes is no limit).
FileCopy CopyRegularFile(const QString &source, const QString &target, qint64 maxBytes = -1);

} // namespace zv
