/*
 * Looks up the program's standard folders through QStandardPaths and joins folder paths with
 * names. FindStandardFolders sends each lookup through FindAndCreate, so any folder it returns
 * exists on disk. AppDataLocation only names the data root and does not touch the disk.
 */
#include "platform/StandardFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace zv {

namespace {
QString FindAndCreate(QStandardPaths::StandardLocation where)
{
    const QString path = QStandardPaths::writableLocation(where);
    if (path.isEmpty())
        return {};
    // mkpath also succeeds for a folder that already exists, so the result is empty only when the
    // folder cannot be made.
    if (!QDir().mkpath(path))
        return {};
    return QDir::cleanPath(path);
}
} // namespace

StandardFolders FindStandardFolders()
{
    StandardFolders folders;
    folders.appData = FindAndCreate(QStandardPaths::GenericDataLocation);
    folders.commonData = FindAndCreate(QStandardPaths::GenericConfigLocation);
    folders.documents = FindAndCreate(QStandardPaths::DocumentsLocation);
    return folders;
}

QString AppDataLocation()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return path.isEmpty() ? QString() : QDir::cleanPath(path);
}

// Example: "a/" and "b" give "a/b", as do "a" and "b"; an empty folder gives "b" alone.
QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace zv
