#pragma once
// A test file opened in a session of its own, as the program opens it, and saved again:
// what the opening told (every question answered OK), the session it filled, the text saved.
#include <memory>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "testrun/CTestSession.h"
#include "tests/support/CScriptedMessages.h"
#include "tests/support/TestFiles.h"

struct OpenedTestFile {
    QStringList told;
    std::unique_ptr<CTestSession> session = std::make_unique<CTestSession>();
    QString saved;
};

inline OpenedTestFile OpenAndSaveTestFile(const QString &path, const QString &savedPath)
{
    CScriptedMessages messages;
    messages.AnswerAllWith(zv::kIdOk);
    OpenedTestFile opened;
    EXPECT_EQ(opened.session->file.OpenTestFile(path), CTestFile::OpenResult::Loaded);
    for (const auto &asked : messages.Asked())
        opened.told << asked.text;
    EXPECT_TRUE(opened.session->file.SaveFile(savedPath, 1));
    opened.saved = CTestFile::DecodeFileBytes(ReadTestFile(savedPath));
    return opened;
}
