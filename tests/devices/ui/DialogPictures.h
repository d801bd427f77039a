#pragma once
// Saves what a dialog looks like on the offscreen platform, for a look at the pictures
// (the folder of the test run, "pictures").
#include <QDir>
#include <QWidget>

#include "tests/support/CTestEnvironment.h"

inline QString SaveDialogPicture(QWidget &dialog, const QString &name)
{
    const QString folder = CTestEnvironment::Root() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    dialog.grab().save(path);
    const QString copy = qEnvironmentVariable("ZV_PICTURES");
    if (!copy.isEmpty())
        dialog.grab().save(copy + QLatin1Char('/') + name + QStringLiteral(".png"));
    return path;
}
