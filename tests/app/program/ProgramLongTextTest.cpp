// Texts longer than the fields of the pages, in a test file opened from the File menu: told
// where they are shown, and saved as the file holds them.
#include <gtest/gtest.h>

#include <utility>

#include <QAbstractButton>
#include <QFile>
#include <QString>
#include <QStringList>

#include "testinfo/ui/CBuildingInfoWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

// A test file's texts longer than their fields hold (a building text of 40,000 characters, a
// list's typed text as long, a customer reference beyond its 64): the engineer is told once
// on each page that shows them; the pages shown and left, saved, the file is byte for byte
// the one opened.
TEST_F(ProgramRun, TextsLongerThanTheirFieldsAreToldAndSavedAsTheFileHoldsThem)
{
    StartProgram();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("long-texts"));
    // The file as the program writes it, then with the long texts in its lines.
    OpenFile(CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld"));
    QString text = SaveAsPath(folder + QStringLiteral("/Plain.bld"));
    const auto words = [](QChar mark, int length) {
        QString t;
        for (int i = 0; t.size() < length; ++i)
            t += QStringLiteral("%1%2 ").arg(mark).arg(i);
        return t.left(length - 1) + mark;
    };
    const std::pair<QString, QString> held[] = {
        {QStringLiteral("Building_Address:"), words(u'a', 40000)},
        {QStringLiteral("CustomerReferences:"), words(u'r', 100)},
        // A stated number and its note: read as the number, so the file is told as sound.
        {QStringLiteral("Design_Air_Permeability:"), QStringLiteral("5 ") + words(u'd', 39998)},
        {QStringLiteral("Dwelling_Type_Of_Ventilation:"), words(u'v', 40000)},
    };
    for (const auto &[key, value] : held) {
        const qsizetype at = text.indexOf(u'\n' + key);
        ASSERT_GE(at, 0) << key.toStdString();
        const qsizetype end = text.indexOf(u'\n', at + 1);
        text.replace(at + 1, end - at - 1, key + u' ' + value);
    }
    const QString path = folder + QStringLiteral("/Long.bld");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes =
        QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    file.write(bytes);
    file.close();

    QStringList told;
    answers.On(QStringLiteral("longer than their fields"), [&told](QWidget *w) {
        told << CModalAnswerer::Describe(w);
        Click(Button(w, QStringLiteral("OK")));
    });
    OpenFile(path);
    ASSERT_TRUE(WaitFor([&] { return told.size() == 1; }, 20000)) << "the client page tells its texts";
    auto *building = NextTo<CBuildingInfoWindow>();
    ASSERT_NE(building, nullptr);
    ASSERT_TRUE(WaitFor([&] { return told.size() == 2; }, 20000)) << told.join(u'\n').toStdString();
    const auto quoted = [](const QString &value) {
        return u'"' + value.left(40).simplified() + QStringLiteral("...\" (%1 characters)").arg(value.size());
    };
    EXPECT_TRUE(told[0].contains(quoted(held[0].second))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(quoted(held[1].second) + QStringLiteral(", the field holds 64")));
    for (int i : {2, 3})
        EXPECT_TRUE(told[1].contains(quoted(held[i].second) + QStringLiteral(", the field holds 32767")))
            << told[1].toStdString();
    // Left for the next page and shown again: nothing told again.
    Click(building->Control(CBuildingInfoWindow::Next));
    ASSERT_TRUE(WaitFor([&] { return OpenPage(frame) && OpenPage(frame) != building; }, 20000));
    Click(Button(OpenPage(frame), QStringLiteral("Previous")));
    ASSERT_TRUE(WaitFor([&] { return qobject_cast<CBuildingInfoWindow *>(OpenPage(frame)) != nullptr; }, 20000));
    building = qobject_cast<CBuildingInfoWindow *>(OpenPage(frame));
    Click(building->Control(CBuildingInfoWindow::Next));
    ASSERT_TRUE(WaitFor([&] { return OpenPage(frame) && OpenPage(frame) != building; }, 20000));

    const QString savedPath = folder + QStringLiteral("/Saved.bld");
    SaveAsPath(savedPath);
    QFile saved(savedPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == bytes) << "the saved file differs from the one opened";
    EXPECT_EQ(told.size(), 2);
}
