#pragma once
// A private set of folders for one test program: XDG data, config, documents and HOME
// all point into one temporary folder, so tests never touch the real user's files.
#include <QString>
#include <QTemporaryDir>

class CTestEnvironment {
public:
    // Call before the Qt application object exists.
    static void SetUp();
    static QString Root();
    // A fresh empty folder below the root.
    static QString NewFolder(const QString &name);
    // The source tree (for golden files).
    static QString SourceDir();
    // Where pictures of windows go: $ZV_SCREENSHOT_DIR, else the build folder's screens/.
    static QString ScreenshotDir();
};
