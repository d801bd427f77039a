#include "app/CUserDataFolder.h"

#include <QDir>
#include <QFile>

#include "common/Globals.h"
#include "platform/CAtomicFile.h"
#include "platform/CSafeFile.h"
#include "platform/CSpecialFolders.h"

namespace CUserDataFolder {

QString PathFor(const QString &appDataFolder)
{
    // Without a data folder there is no user folder: never one relative to wherever the
    // program happens to run.
    if (appDataFolder.isEmpty())
        return {};
    return zv::JoinPath(zv::JoinPath(appDataFolder, RegistryKey()), AppTitle()) + QLatin1Char('/');
}

namespace {
void CopyReplacing(const QString &programFolder, const QString &userFolder, const QString &name)
{
    const zv::FileRead source = zv::ReadRegularFile(zv::JoinPath(programFolder, name), zv::kMaxDataFileBytes);
    if (source.Ok())
        zv::WriteFileAtomically(zv::JoinPath(userFolder, name), source.bytes);
}
} // namespace

bool Prepare(const QString &userFolder, const QString &programFolder)
{
    if (userFolder.isEmpty())
        return false;
    if (QFile::exists(zv::JoinPath(userFolder, QStringLiteral("DefaultUnits.dat"))))
        return false;
    QDir().mkpath(userFolder);
    CopyReplacing(programFolder, userFolder, QStringLiteral("DefaultUnits.dat"));
    CopyReplacing(programFolder, userFolder, QStringLiteral("DefaultEquipmentInfo.dat"));
    CopyReplacing(programFolder, userFolder, QStringLiteral("DefaultSettings.dat"));
    return true;
}

} // namespace CUserDataFolder
