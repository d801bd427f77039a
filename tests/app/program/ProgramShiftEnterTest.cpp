// Shift+Enter in a page's multi-line box: a line end as Enter makes, kept by the file and
// printed as the box showed it.
#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "testinfo/ui/CCommentsWindow.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/reports/ReportFixture.h"
#include "tests/reports/ReportPdf.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

// Shift+Enter in the building preparation box breaks the line as Enter does: the box shows
// its lines, the saved file keeps them as line ends, and page 2 of the report prints them as
// the box showed them, one below the other, every word once.
TEST_F(ProgramRun, ShiftEnterInTheBuildingPreparationBoxPrintsTheLinesTheBoxShowed)
{
    StartProgram();
    const QString folder = CTestEnvironment::NewFolder(QStringLiteral("shift-enter"));
    OpenFile(CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld"));
    auto *conditions = NextTo<CCommentsWindow>();
    ASSERT_NE(conditions, nullptr);
    auto *box = static_cast<QTextEdit *>(conditions->Control(CCommentsWindow::Comments));
    Type(box, QStringLiteral("Trickle vents sealed"));
    Key(box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(box, QStringLiteral("Flues capped"));
    Key(box, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::keyClicks(box, QStringLiteral("Extract fans taped"));
    Key(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("Loft hatch closed"));
    // The lines the box shows, each a line of its own.
    QStringList shown;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            shown << block.text().mid(line.textStart(), line.textLength()).trimmed();
        }
    const QStringList typed = {QStringLiteral("Trickle vents sealed"), QStringLiteral("Flues capped"),
                               QStringLiteral("Extract fans taped"), QStringLiteral("Loft hatch closed")};
    ASSERT_EQ(shown, typed);
    Click(conditions->Control(CCommentsWindow::Next));
    ASSERT_TRUE(WaitFor([&] { return OpenPage(frame) && OpenPage(frame) != conditions; }, 20000));

    const QString saved = SaveAsPath(folder + QStringLiteral("/Prepared.bld"));
    EXPECT_TRUE(saved.contains(QStringLiteral("\nComments: ") + typed.join(QStringLiteral("\r\n")) + u'\f'))
        << saved.toStdString();
    EXPECT_FALSE(saved.contains(QChar(QChar::LineSeparator)));

    const QString pdf = folder + QStringLiteral("/Prepared.pdf");
    AnswerFileDialogWith(pdf);
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Print Report to PDF File/Test Report")));
    ASSERT_TRUE(WaitFor([&] { return ReportFixture::PdfPageCount(pdf) > 0; }, 60000));
    // Page 2's words of the box, line by line from the top: one printed line for each shown.
    QSet<QString> words;
    for (const QString &line : typed)
        for (const QString &word : line.split(u' '))
            words.insert(word);
    QStringList printed;
    for (const ReportPdf::PdfLine &line : ReportPdf::PrintedLinesOf(ReportPdf::PdfWords(pdf, 2), words))
        printed << line.text;
    EXPECT_EQ(printed, typed);
    EXPECT_EQ(ReportPdf::OverlappingWords(ReportPdf::PdfWords(pdf, 2)), QStringList());
}
