#pragma once
// Small files for tests: written whole, read whole.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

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

// The reading lines ("..._Data_pt_N: ...") of a test file's text, zone fields and all.
inline QStringList DataPointLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("Data_pt_")))
            lines << line;
    return lines;
}
