#pragma once
// Byte-for-byte comparison with a golden file of the source tree. With ZV_UPDATE_GOLDEN
// set the file is written instead (then read it through before committing it).
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "tests/support/CTestEnvironment.h"

inline void ExpectGolden(const QString &relativePath, const QString &text)
{
    const QString path = CTestEnvironment::SourceDir() + QLatin1Char('/') + relativePath;
    const QByteArray actual = text.toUtf8();
    if (qEnvironmentVariableIsSet("ZV_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual);
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray expected = in.readAll();
    EXPECT_EQ(actual.toStdString(), expected.toStdString()) << relativePath.toStdString();
}
