#pragma once
// The PDF manuals of the Help menu: up to six files of the folder "HelpPdfs" beside the
// program, in the order the folder lists them.
#include <QString>
#include <QStringList>

namespace CHelpPdfs {
constexpr int kMaxHelpPdfs = 6;

struct Entry {
    QString menuText; // the file name without its extension (up to the last '.')
    QString path;
};

QList<Entry> Find(const QString &programFolder);
} // namespace CHelpPdfs
