#pragma once
// Pictures of windows as a user sees them, for a look by eye. Each goes to
// $ZV_SCREENSHOT_DIR or else the build folder's screens/ (or, when neither can be made, the
// test program's own temporary folder), never anywhere else.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QSet>
#include <QString>
#include <QWidget>

#include "tests/support/CTestEnvironment.h"

// Grabs the window and writes it as <name>.png. Fails the test when the picture is empty
// or all one colour (nothing was painted) or cannot be written; returns the path written,
// empty on failure.
inline QString SaveScreenshot(QWidget *window, const QString &name)
{
    const QImage image = window->grab().toImage();
    if (image.isNull() || image.width() < 2 || image.height() < 2) {
        ADD_FAILURE() << name.toStdString() << ": the window gave no picture";
        return {};
    }
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 2; y += 3)
        for (int x = 0; x < image.width() && colours.size() < 2; x += 3)
            colours.insert(image.pixel(x, y));
    if (colours.size() < 2) {
        ADD_FAILURE() << name.toStdString() << ": the picture is all one colour";
        return {};
    }
    static const QString folder = [] {
        const QString configured = CTestEnvironment::ScreenshotDir();
        if (!configured.isEmpty() && QDir().mkpath(configured))
            return configured;
        return CTestEnvironment::NewFolder(QStringLiteral("screens"));
    }();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!image.save(path)) {
        ADD_FAILURE() << name.toStdString() << ": cannot write " << path.toStdString();
        return {};
    }
    return path;
}
