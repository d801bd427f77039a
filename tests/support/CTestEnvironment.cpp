/*
 * Gives one test program a private temporary root holding data, config, cache, runtime and docs
 * folders. SetUp points the XDG data, config, cache and documents variables, and HOME unless
 * ZV_KEEP_HOME is set, into that root. Root and NewFolder build paths beneath it. SourceDir and
 * ScreenshotDir take a path from the environment, else a built-in default.
 */
#include "tests/support/CTestEnvironment.h"

#include <cstdlib>
#include <sys/stat.h>

#include <QDir>
#include <QUuid>

namespace {
// Set once by SetUp; while it is null, Root falls back to the system temp folder.
QTemporaryDir *g_root = nullptr;
}

void CTestEnvironment::SetUp()
{
    // A second call keeps the first root, so the variables already set still point into it.
    if (g_root)
        return;
    g_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/zvtest-XXXXXX"));
    const QByteArray root = g_root->path().toUtf8();
    for (const char *sub : {"data", "config", "cache", "runtime", "docs"})
        QDir().mkpath(g_root->path() + QLatin1Char('/') + QLatin1String(sub));
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/docs").constData(), 1);
    // Keep the keyring's HOME where script/test put it; otherwise use ours.
    if (!std::getenv("ZV_KEEP_HOME"))
        setenv("HOME", root.constData(), 1);
    // Owner-only access to the root, which is also HOME unless ZV_KEEP_HOME is set.
    chmod(root.constData(), 0700);
}

QString CTestEnvironment::Root()
{
    return g_root ? g_root->path() : QDir::tempPath();
}

QString CTestEnvironment::NewFolder(const QString &name)
{
    const QString path = Root() + QLatin1Char('/') + name + QLatin1Char('-')
                         + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

QString CTestEnvironment::SourceDir()
{
    const char *dir = std::getenv("ZV_SOURCE_DIR");
    return dir ? QString::fromUtf8(dir) : QStringLiteral(ZV_SOURCE_DIR_DEFAULT);
}

QString CTestEnvironment::ScreenshotDir()
{
    const char *dir = std::getenv("ZV_SCREENSHOT_DIR");
    // An empty ZV_SCREENSHOT_DIR counts as unset and gives the default, unlike ZV_SOURCE_DIR,
    // where only an absent variable does.
    return dir && *dir ? QString::fromUtf8(dir) : QStringLiteral(ZV_SCREENSHOT_DIR_DEFAULT);
}
