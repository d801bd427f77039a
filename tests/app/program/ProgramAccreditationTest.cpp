// The accreditation and scheme information dialog of the program as it ships, opened on a
// test file's own texts (longer than the fields hold, a UKAS text the list does not offer, a
// tab): confirmed from the Options menu with nothing typed, or after only the CompanyId an
// XML export asks for, it changes nothing the test file holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include "app/ui/CMainFrame.h"
#include "reports/ui/CAccreditationAndSchemeInfo.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

using Dialog = CAccreditationAndSchemeInfo;

struct ProgramAccreditation : ProgramFixture {
    QString folder;
    QByteArray bytes; // the test file as it was opened
    QStringList told; // what the dialog told of its texts
    int confirmed = 0;

    void SetUp() override
    {
        ASSERT_TRUE(rig.gauge.Ok());
        ASSERT_TRUE(StartProgram());
        answers.On(QStringLiteral("longer than their fields"), [this](QWidget *w) {
            told << CModalAnswerer::Describe(w);
            Click(Button(w, QStringLiteral("OK")));
        });
    }

    // A test file as the program writes it, then with the accreditation texts given (and
    // the other lines given), opened.
    void OpenWith(const std::vector<std::pair<QString, QString>> &lines)
    {
        folder = CTestEnvironment::NewFolder(QStringLiteral("accreditation"));
        OpenFile(CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld"));
        QString text = SaveAsPath(folder + QStringLiteral("/Plain.bld"));
        for (const auto &[key, value] : lines) {
            const qsizetype at = text.indexOf(u'\n' + key);
            ASSERT_GE(at, 0) << key.toStdString();
            const qsizetype end = text.indexOf(u'\n', at + 1);
            text.replace(at + 1, end - at - 1, key + u' ' + value);
        }
        bytes = QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QFile file(folder + QStringLiteral("/Accredited.bld"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        OpenFile(file.fileName());
    }

    // The dialog, once it has had its turn to tell its texts, gets typed() and OK. It tells them
    // by a call it posts as it shows; a call posted after that runs after it, so once that has
    // run, with no box over the dialog, whatever it had to tell has been told (and answered).
    void AnswerDialog(const std::function<void(Dialog &)> &typed)
    {
        answers.On(QStringLiteral("CAccreditationAndSchemeInfo"), [this, typed](QWidget *w) {
            if (QApplication::activeModalWidget() != w)
                return; // a box over it: the next tick looks again
            if (!m_bTurnPassed) {
                if (!m_bTurnPosted)
                    QMetaObject::invokeMethod(
                        qApp, [this] { m_bTurnPassed = true; }, Qt::QueuedConnection);
                m_bTurnPosted = true;
                return;
            }
            auto *dialog = qobject_cast<Dialog *>(w);
            SaveScreenshot(w, QStringLiteral("program-accreditation"));
            if (typed)
                typed(*dialog);
            Click(Button(w, QStringLiteral("OK")));
            ++confirmed;
            answers.Remove(QStringLiteral("CAccreditationAndSchemeInfo"));
        });
    }
    // Waits for the dialog to be confirmed, having told its texts.
    void WaitForTheDialog()
    {
        ASSERT_TRUE(WaitFor([&] { return confirmed == 1 && !QApplication::activeModalWidget(); }, 60000));
        EXPECT_FALSE(told.isEmpty()) << "the long texts were not told";
    }
    // The test saved again: byte for byte the file opened.
    void ExpectSavedAsOpened()
    {
        const QString saved = folder + QStringLiteral("/Saved.bld");
        SaveAsPath(saved);
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.readAll();
        EXPECT_TRUE(now == bytes) << "the saved file differs from the one opened";
        // Which of the texts came back changed, by the length of its line.
        const QString opened = TestFileText(folder + QStringLiteral("/Accredited.bld"));
        const QString text = TestFileText(saved);
        const auto line = [](const QString &of, const char *key) {
            const qsizetype at = of.indexOf(u'\n' + QString::fromLatin1(key));
            return at < 0 ? QString() : of.mid(at, of.indexOf(u'\n', at + 1) - at);
        };
        for (const char *key : {"Accreditation_Body:", "Registration_Number:", "UKAS_Registered:"})
            EXPECT_TRUE(line(text, key) == line(opened, key))
                << key << " saved " << line(text, key).size() << " characters, opened " << line(opened, key).size();
    }

    bool m_bTurnPosted = false;
    bool m_bTurnPassed = false;
};

// Words up to length characters, each marked.
QString Words(QChar mark, int length)
{
    QString t;
    for (int i = 0; t.size() < length; ++i)
        t += QStringLiteral("%1%2 ").arg(mark).arg(i);
    return t.left(length - 1) + mark;
}

// The accreditation texts of the file: a scheme and a registration number longer than their
// fields hold, the registration number with a tab, a UKAS text the list does not offer.
std::vector<std::pair<QString, QString>> AccreditationLines()
{
    return {{QStringLiteral("Accreditation_Body:"), Words(u's', 40000)},
            {QStringLiteral("Registration_Number:"), QStringLiteral("R-7\t") + Words(u'n', 39996)},
            {QStringLiteral("UKAS_Registered:"), QStringLiteral("Pending")}};
}

} // namespace

// Options > Accreditation and Scheme Information, told of the long texts, OK with nothing
// typed: the test saved again is the file opened, byte for byte.
TEST_F(ProgramAccreditation, OkWithNothingTypedKeepsTheFilesTexts)
{
    OpenWith(AccreditationLines());
    AnswerDialog(nullptr);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Accreditation and Scheme Information")));
    WaitForTheDialog();
    const QString message = told.join(u'\n');
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(message.count(QStringLiteral("(40000 characters), the field holds 32767")), 2) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\"s0 s1 s2")));
    ExpectSavedAsOpened();
}

// An XML export that finds no CompanyId asks for it and opens the dialog; the engineer types
// only the CompanyId: the document carries it, and the test file keeps every other text.
TEST_F(ProgramAccreditation, ACompanyIdTypedForAnXmlExportChangesNoOtherText)
{
    std::vector<std::pair<QString, QString>> lines = AccreditationLines();
    lines.emplace_back(QStringLiteral("LodgementUserId:"), QStringLiteral("U-1"));
    OpenWith(lines);
    answers.OnClick(QStringLiteral("CompanyId lodgement credential"), QStringLiteral("Yes"), true);
    AnswerDialog([](Dialog &d) { Type(d.Control(Dialog::CompanyId), QStringLiteral("C-77")); });
    const QString xml = folder + QStringLiteral("/Lodged.xml");
    AnswerFileDialogWith(xml);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Export XML File for Current Test")));
    WaitForTheDialog();
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(xml); }, 20000));
    QFile document(xml);
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    EXPECT_TRUE(document.readAll().contains("<CompanyId>C-77</CompanyId>"));
    ExpectSavedAsOpened();
}
