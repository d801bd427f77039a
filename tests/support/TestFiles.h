#pragma once
// Small files for tests: written whole, read whole.
#include <QByteArray>
#include <QFile>
#include <QString>

// Writes the bytes to the path (a failure shows when the file is read back) and returns
// the path.
inline QString WriteTestFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// The whole file, or whenMissing when it cannot be opened.
inline QByteArray ReadTestFile(const QString &path, const QByteArray &whenMissing = {})
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : whenMissing;
}
