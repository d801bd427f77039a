// A test file from elsewhere whose texts hold characters no file of the program holds
// (U+FFFE, U+FFFF, U+FDD0 to U+FDEF, half a surrogate pair, control characters), opened in the
// program as it ships and lodged from its File menu: the XML file it saves and the document
// its upload sends parse as XML, and they and the CSV lodgement file carry the texts without
// those characters. The upload stores its password in the test's own keyring.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "app/ui/CMainFrame.h"
#include "common/TypedChars.h"
#include "reports/CLodgementXml.h"
#include "reports/ui/CAccreditationAndSchemeInfo.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/LodgementServiceFixture.h"
#include "tests/reports/LodgementFixtures.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/HeldKeyring.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

using Dialog = CAccreditationAndSchemeInfo;

struct ProgramForeignLodgement : LodgementServiceFixture {};

// The texts of the file: a user id, the address, the postcode and the building preparation
// box, with every kind of character no file holds among them. The building numbers and the
// calibration stay as the file had them, so that the test has results to send.
std::vector<ForeignLodgementValue> ForeignTexts()
{
    std::vector<ForeignLodgementValue> values;
    for (const ForeignLodgementValue &v : ForeignLodgementValues())
        for (const char *key : {"LodgementUserId:", "Development_Name:", "Building_Address:", "Building_Address_Line2:",
                                "Building_City:", "Building_Zip:", "Comments:", "Deviations_from_Standard:"})
            if (QLatin1String(v.key) == QLatin1String(key))
                values.push_back(v);
    return values;
}

// Each text as an XML parser reads it back.
void ExpectKept(const QByteArray &document)
{
    QString error;
    std::map<QString, QString> elements = ParseLodgementXml(document, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << document.toStdString();
    for (const ForeignLodgementValue &v : ForeignTexts()) {
        QString kept = v.kept;
        kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(elements[QLatin1String(CLodgementXml::ElementNames()[v.field])], kept) << v.key;
    }
}

} // namespace

// Opened from the File menu, the CompanyId, user name and password typed in the accreditation
// dialog: Export XML File saves a document that parses, Upload Current Test sends one, and
// Export CSV File writes the file's row, each with the texts as the file has them but for
// the characters no file holds.
TEST_F(ProgramForeignLodgement, TheLodgementOfAFileFromElsewhereIsWellFormed)
{
    QString whyNot;
    if (!CHeldKeyring::OwnKeyring(whyNot))
        GTEST_SKIP() << whyNot.toStdString();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("foreign-lodgement"));
    const QString path = WriteForeignLodgementFile(folder, ForeignTexts());
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(StartWithService(folder, "Lodged as 8"));
    OpenFile(path);

    answers.On(
        QStringLiteral("CAccreditationAndSchemeInfo"),
        [](QWidget *w) {
            auto *dialog = static_cast<Dialog *>(w);
            Type(dialog->Control(Dialog::CompanyId), QStringLiteral("C-8"));
            Type(dialog->Control(Dialog::UserName), QStringLiteral("USER-8"));
            Type(dialog->Control(Dialog::UserPassword), QStringLiteral("pw-8"));
            Click(dialog->Control(Dialog::Ok));
        },
        true);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Options/Accreditation and Scheme Information")));
    ASSERT_TRUE(WaitFor(
        [&] {
            return answers.Answered().contains(QStringLiteral("CAccreditationAndSchemeInfo")) &&
                   !QApplication::activeModalWidget();
        },
        30000));

    const QString xml = folder + QStringLiteral("/Foreign.xml");
    AnswerFileDialogWith(xml);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Export XML File for Current Test")));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(xml) && !QApplication::activeModalWidget(); }, 20000));
    QFile saved(xml);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    {
        SCOPED_TRACE("saved");
        ExpectKept(saved.readAll());
    }

    ASSERT_TRUE(Trigger(frame, QStringLiteral("Upload Current Test to ATTMA Web Service")));
    ASSERT_TRUE(WaitFor([&] { return m_Replies.size() == 1 && !QApplication::activeModalWidget(); }, 60000));
    EXPECT_TRUE(m_Replies[0].contains(QStringLiteral("Lodged as 8"))) << m_Replies[0].toStdString();
    ASSERT_EQ(m_pServer->m_Requests.size(), 1);
    // "GET /OnlineLodgements.aspx?xml=<the document, percent-encoded UTF-8> HTTP/1.1"
    const QByteArray line = m_pServer->m_Requests[0].left(m_pServer->m_Requests[0].indexOf("\r\n"));
    const qsizetype from = line.indexOf("?xml=") + 5;
    ASSERT_GE(from, 5) << line.toStdString();
    {
        SCOPED_TRACE("sent");
        ExpectKept(QByteArray::fromPercentEncoding(line.mid(from, line.lastIndexOf(' ') - from)));
    }

    const QString csv = folder + QStringLiteral("/Foreign.csv");
    AnswerFileDialogWith(path); // the files to take
    AnswerFileDialogWith(csv);  // where the CSV file goes
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Export CSV File for Existing Test(s)")));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(csv) && !QApplication::activeModalWidget(); }, 30000));
    QFile rows(csv);
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(rows.readAll());
    for (qsizetype i = 0; i < text.size(); ++i)
        ASSERT_FALSE(FileCannotHoldCharAt(text, i)) << FileCannotHoldCharName(text, i).toStdString();
    for (const ForeignLodgementValue &v : ForeignTexts()) {
        QString kept = v.kept;
        kept.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
        // The user id opens the row.
        const QString before = v.field == 0 ? QStringLiteral("\r\n") : QStringLiteral(",");
        EXPECT_TRUE(text.contains(before + kept + u',')) << v.key << "\n" << text.toStdString();
    }
}
