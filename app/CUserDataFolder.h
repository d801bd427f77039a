#pragma once
// The user data folder: <data home>/Brimwold/<application title>/. On the first start
// (no "DefaultUnits.dat" there yet) the default files are copied from the program folder.
// A data file that is plainly not the program's own text (random bytes, cut short, its
// title or its lines missing) is set aside under a new name, so nothing of it is lost, and
// the program folder's copy takes its place where there is one.
#include <QList>
#include <QString>

namespace CUserDataFolder {
QString PathFor(const QString &appDataFolder);

// A default file of the program folder that could not be written into the user data folder
// (a full disk): the program folder's copy is read in its place.
struct FailedCopy {
    QString name;         // "DefaultSettings.dat"
    QString reason;       // why it could not be written
    bool existed = false; // a file of that name was there, and is as it was
};
struct Prepared {
    bool firstStart = false; // no "DefaultUnits.dat" was there: the defaults were copied
    QList<FailedCopy> notCopied;
};
// Makes the folder and copies the defaults on a first start. A default file missing from
// the program folder is left out without a word.
Prepared Prepare(const QString &userFolder, const QString &programFolder);
// What the user is told about the default files that could not be copied, all in one.
QString NotCopiedText(const QString &userFolder, const QList<FailedCopy> &files);

struct DamagedFile {
    QString name;   // "DefaultSettings.dat"
    QString keptAs; // the name it was given in the same folder ("DefaultSettings.dat.damaged")
    bool kept = true; // false when it could not be renamed (it is then left where it was)
    QString notReplaced; // why the program folder's copy could not take its place; empty when it did
};
// Checks the data files the program reads at start; the damaged ones are renamed and,
// where the program folder has one, replaced by its copy.
QList<DamagedFile> SetAsideDamagedFiles(const QString &userFolder, const QString &programFolder);
// What the user is told about one damaged file.
QString DamagedFileText(const QString &userFolder, const DamagedFile &file);

// False when the folder is not there to write in (a read-only parent, a file in its place).
bool IsUsable(const QString &userFolder);
// Why the user is told that nothing can be stored there.
QString UnusableFolderReason();
// The folder whose copy of a default file is read: the user data folder's when it holds
// that file, else the program folder's.
QString FolderHolding(const QString &name, const QString &userFolder, const QString &programFolder);
} // namespace CUserDataFolder
