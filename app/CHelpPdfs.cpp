/*
 * Lists up to kMaxHelpPdfs PDF files of the program's "HelpPdfs" folder as menu entries, in the
 * unsorted order QDir gives; a missing folder gives an empty list.
 */
#include "app/CHelpPdfs.h"

#include <QDir>

#include "platform/StandardFolders.h"

namespace CHelpPdfs {

QList<Entry> Find(const QString &programFolder)
{
    QList<Entry> entries;
    const QDir folder(zv::JoinPath(programFolder, QStringLiteral("HelpPdfs")));
    if (!folder.exists())
        return entries;
    const QStringList names = folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Unsorted);
    for (const QString &name : names) {
        if (entries.size() >= kMaxHelpPdfs)
            break;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // "Guide.v2.pdf" gives "Guide.v2".
        entries.append({dot >= 0 ? name.left(dot) : name, folder.filePath(name)});
    }
    return entries;
}

} // namespace CHelpPdfs
