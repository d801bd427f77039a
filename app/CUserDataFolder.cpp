#include "app/CUserDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

#include "common/CFileText.h"
#include "common/Globals.h"
#include "platform/AtomicFile.h"
#include "platform/SafeFile.h"
#include "platform/StandardFolders.h"
#include "testinfo/CTestSettings.h"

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
// Copies a default file of the program folder over the user's; a file the program folder
// does not have, or cannot give, is left out. Returns why the copy could not be written.
std::optional<FailedCopy> CopyReplacing(const QString &programFolder, const QString &userFolder, const QString &name)
{
    const zv::FileRead source = zv::ReadRegularFile(zv::JoinPath(programFolder, name), zv::kMaxDataFileBytes);
    if (!source.Ok())
        return std::nullopt;
    const QString target = zv::JoinPath(userFolder, name);
    const bool existed = zv::SomethingAt(target);
    const zv::FileWrite write = zv::WriteFile(target, source.bytes);
    if (write)
        return std::nullopt;
    return FailedCopy{name, zv::WriteFailureReason(write), existed};
}
} // namespace

Prepared Prepare(const QString &userFolder, const QString &programFolder)
{
    Prepared prepared;
    if (userFolder.isEmpty())
        return prepared;
    if (QFile::exists(zv::JoinPath(userFolder, QStringLiteral("DefaultUnits.dat"))))
        return prepared;
    prepared.firstStart = true;
    QDir().mkpath(userFolder);
    for (const QString &name : {QStringLiteral("DefaultUnits.dat"), QStringLiteral("DefaultEquipmentInfo.dat"),
                                QStringLiteral("DefaultSettings.dat")})
        if (std::optional<FailedCopy> failed = CopyReplacing(programFolder, userFolder, name))
            prepared.notCopied += *failed;
    return prepared;
}

QString NotCopiedText(const QString &userFolder, const QList<FailedCopy> &files)
{
    QString text = QStringLiteral("The program's default files could not be copied into the user data folder, so the "
                                  "program folder's copies are read where the user data folder has none.");
    // Files that failed alike (a full disk fails them all) are named together.
    QList<bool> told(files.size(), false);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (told[i])
            continue;
        QStringList paths;
        for (qsizetype j = i; j < files.size(); ++j) {
            if (files[j].reason != files[i].reason || files[j].existed != files[i].existed)
                continue;
            paths << zv::JoinPath(userFolder, files[j].name);
            told[j] = true;
        }
        text += QStringLiteral("\r\n\r\n") +
                zv::WriteFailureDetails(paths.join(QStringLiteral("\r\n")), files[i].reason, files[i].existed);
    }
    return text;
}

namespace {

// A file whose every text the program may have written is damaged only by what no file holds.
// A folder whose name an earlier version kept with its line break is the program's own text:
// the preferences read it as no folder.
bool AnyText(const QString &)
{
    return true;
}

struct DataFileRule {
    QString name;
    bool programCopy; // the program folder holds a default copy of it
    std::function<bool(const QString &text)> textOk;
};

const QList<DataFileRule> &Rules()
{
    static const QList<DataFileRule> rules = {
        {QStringLiteral("DefaultUnits.dat"), true,
         [](const QString &t) {
             return t.startsWith(QStringLiteral("Default Units")) &&
                    CFileText::HasKeys(t, {u"Flow_Units:", u"Building_Dimension_Units:", u"Leakage_Dimension_Units:",
                                           u"Temperature_Units:"});
         }},
        {QStringLiteral("DefaultEquipmentInfo.dat"), true, &AnyText},
        {QStringLiteral("DefaultSettings.dat"), true, &CTestSettings::IsDefaultSettingsText},
        {QStringLiteral("OpenSaveDirectoryPath.dat"), false, &AnyText},
        {QStringLiteral("PdfSaveDirectoryPath.dat"), false, &AnyText},
        {QStringLiteral("LodgementUserData.dat"), false,
         [](const QString &t) {
             return t.startsWith(QStringLiteral("CompanyId:")) && CFileText::HasKeys(t, {u"UserName:", u"UserPassword:"});
         }},
        {QStringLiteral("EquipmentInfo.dat"), false, &AnyText},
    };
    return rules;
}

// One the program cannot read (a pipe, a huge file) is left to the readers, which refuse
// it. An empty default file has lost its defaults; an empty preference file is just empty.
bool IsDamaged(const QString &path, const DataFileRule &rule)
{
    const zv::FileRead read = zv::ReadRegularFile(path, zv::kMaxDataFileBytes);
    if (!read.Ok())
        return false;
    if (read.bytes.isEmpty())
        return rule.programCopy;
    if (!CFileText::IsDataFileText(read.bytes))
        return true;
    return !rule.textOk(CFileText::DecodeUtf16Le(read.bytes));
}

QString FreeName(const QString &folder, const QString &name)
{
    QString candidate = name + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(zv::JoinPath(folder, candidate)); ++n)
        candidate = name + QStringLiteral(".damaged-%1").arg(n);
    return candidate;
}

} // namespace

QList<DamagedFile> SetAsideDamagedFiles(const QString &userFolder, const QString &programFolder)
{
    QList<DamagedFile> damaged;
    if (userFolder.isEmpty())
        return damaged;
    for (const DataFileRule &rule : Rules()) {
        const QString path = zv::JoinPath(userFolder, rule.name);
        if (!IsDamaged(path, rule))
            continue;
        DamagedFile file;
        file.name = rule.name;
        file.keptAs = FreeName(userFolder, rule.name);
        file.kept = QFile::rename(path, zv::JoinPath(userFolder, file.keptAs));
        if (!file.kept)
            file.keptAs.clear();
        else if (rule.programCopy) {
            if (std::optional<FailedCopy> failed = CopyReplacing(programFolder, userFolder, rule.name))
                file.notReplaced = failed->reason;
        }
        damaged += file;
    }
    return damaged;
}

QString DamagedFileText(const QString &userFolder, const DamagedFile &file)
{
    QString text = QStringLiteral("The file\r\n\r\n%1\r\n\r\nis damaged, so the defaults are used in its place.")
                       .arg(zv::JoinPath(userFolder, file.name));
    if (file.kept)
        text += QStringLiteral("\r\n\r\nThe damaged file is kept as \"%1\" in the same folder.").arg(file.keptAs);
    else
        text += QStringLiteral("\r\n\r\nThe damaged file could not be renamed and was left as it is.");
    if (!file.notReplaced.isEmpty())
        text += QStringLiteral("\r\n\r\nThe program's own copy could not be written in its place, so it is read "
                               "from the program folder:\r\n\r\n") +
                file.notReplaced;
    return text;
}

bool IsUsable(const QString &userFolder)
{
    const QFileInfo folder(userFolder);
    return !userFolder.isEmpty() && folder.isDir() && folder.isWritable();
}

QString UnusableFolderReason()
{
    return QStringLiteral("The folder cannot be created or written, so the program's own default files are used.");
}

QString FolderHolding(const QString &name, const QString &userFolder, const QString &programFolder)
{
    return QFileInfo(zv::JoinPath(userFolder, name)).isFile() ? userFolder : programFolder;
}

} // namespace CUserDataFolder
