// The folders the program remembers from one start to the next, as the engineer leaves them
// in its file dialogs: a folder whose name holds a line break is never told as a damaged
// preference file at the next start.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTest>

#include "common/CFileText.h"
#include "tests/app/program/CProgramDriver.h"
#include "tests/app/program/ProgramFixture.h"
#include "tests/app/shell/UserFolder.h"
#include "tests/reports/ReportFixture.h"
#include "tests/support/CTestEnvironment.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

QString DialogFolder(QWidget *dialog)
{
    auto *files = qobject_cast<QFileDialog *>(dialog);
    return files ? files->directory().absolutePath() : QString();
}

// The list of the folder the file dialog shows (its list or its details, whichever it shows).
QAbstractItemView *FileList(QWidget *dialog)
{
    for (const char *name : {"listView", "treeView"}) {
        auto *view = dialog->findChild<QAbstractItemView *>(QLatin1String(name));
        if (view && view->isVisible())
            return view;
    }
    return nullptr;
}

// In the file dialog: the parent folder's path typed into the name field with Enter, then the
// folder double-clicked in the dialog's list (no field takes a line break in a name), then the
// file's name typed with Enter.
void ChooseInFolder(QWidget *dialog, const QString &folder, const QString &name)
{
    QLineEdit *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString parent = QFileInfo(folder).absolutePath();
    Type(edit, parent);
    Key(edit, Qt::Key_Return);
    QAbstractItemView *view = nullptr;
    QModelIndex item;
    const bool listed = WaitFor(
        [&] {
            view = FileList(dialog);
            auto *model = view ? qobject_cast<QFileSystemModel *>(view->model()) : nullptr;
            if (!model || DialogFolder(dialog) != parent)
                return false;
            item = model->index(folder);
            return item.isValid() && view->visualRect(item).isValid();
        },
        20000);
    if (!listed)
        return; // the wait told what the screen showed; the test's own waits then fail
    view->scrollTo(item);
    const QPoint at = view->visualRect(item).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    if (!WaitFor([&] { return DialogFolder(dialog) == folder; }, 20000))
        return;
    Type(edit, name);
    Key(edit, Qt::Key_Return);
}

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Text(const QString &path)
{
    return CFileText::DecodeUtf16Le(Bytes(path)).toStdString();
}

} // namespace

// A test opened from a folder whose name holds a line feed (then a carriage return), and its
// report printed to PDF there, by the file dialogs' keys and clicks: at the next start nothing
// is told as damaged and nothing set aside, and both dialogs start in the ordinary folders
// remembered before, which their files hold byte for byte as they did.
TEST_F(ProgramRun, FoldersWithALineBreakInTheirNamesAreNotRememberedAndNeverToldAsDamaged)
{
    const QString corpus =
        CTestEnvironment::SourceDir() + QStringLiteral("/tests/testrun/session-corpus/manual-test.bld");
    const QString base = CTestEnvironment::NewFolder(QStringLiteral("folders"));
    const auto folderWithTest = [&](const QString &name) {
        const QString folder = base + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(QFile::copy(corpus, folder + QStringLiteral("/Plot.bld")));
        return folder;
    };
    const QString tests = folderWithTest(QStringLiteral("Tests"));
    const QString reports = base + QStringLiteral("/Reports");
    ASSERT_TRUE(QDir().mkpath(reports));
    const QString openSaveFile = UserFolder() + QStringLiteral("OpenSaveDirectoryPath.dat");
    const QString pdfSaveFile = UserFolder() + QStringLiteral("PdfSaveDirectoryPath.dat");
    const QStringList setAsideBefore = QDir(UserFolder()).entryList({QStringLiteral("*.damaged*")}, QDir::Files);
    QStringList told;
    answers.On(QStringLiteral("is damaged"), [&told](QWidget *w) {
        told << CModalAnswerer::Describe(w);
        ClickButton(w, QStringLiteral("OK"));
    });
    const auto printToPdf = [&](const QString &path) {
        EXPECT_TRUE(Trigger(frame, QStringLiteral("Print Report to PDF File/Test Report")));
        EXPECT_TRUE(WaitFor([&] { return ReportFixture::PdfPageCount(path) > 0; }, 60000)) << path.toStdString();
    };

    // The ordinary folders, remembered for the next start.
    StartProgram();
    OpenFile(tests + QStringLiteral("/Plot.bld"));
    AnswerFileDialogWith(reports + QStringLiteral("/Plot.pdf"));
    printToPdf(reports + QStringLiteral("/Plot.pdf"));
    EndProgram();
    ASSERT_EQ(Bytes(openSaveFile), CFileText::EncodeUtf16Le(tests));
    ASSERT_EQ(Bytes(pdfSaveFile), CFileText::EncodeUtf16Le(reports));

    // Each file dialog from here on: the folder it starts in, then what the engineer does in it.
    const auto answerFileDialog = [&](QString &startedIn, const std::function<void(QWidget *)> &then) {
        startedIn.clear();
        answers.On(
            QStringLiteral("QFileDialog"),
            [&startedIn, then](QWidget *w) {
                startedIn = DialogFolder(w);
                then(w);
            },
            true);
    };
    QString startedIn;
    for (const char *lineBreak : {"\n", "\r"}) {
        SCOPED_TRACE(lineBreak[0] == '\n' ? "LF" : "CR");
        const QString odd = folderWithTest(QStringLiteral("Plot") + QLatin1String(lineBreak) + QStringLiteral("7"));
        StartProgram();
        answerFileDialog(startedIn, [&](QWidget *w) { ChooseInFolder(w, odd, QStringLiteral("Plot.bld")); });
        ASSERT_TRUE(Trigger(frame, QStringLiteral("Retrieve Existing Test")));
        ASSERT_TRUE(WaitFor([&] { return !startedIn.isEmpty() && OpenPage(frame); }, 20000));
        EXPECT_EQ(startedIn.toStdString(), tests.toStdString());
        answerFileDialog(startedIn, [&](QWidget *w) { ChooseInFolder(w, odd, QStringLiteral("Plot.pdf")); });
        printToPdf(odd + QStringLiteral("/Plot.pdf"));
        EXPECT_EQ(startedIn.toStdString(), reports.toStdString());
        EndProgram();
        EXPECT_EQ(Bytes(openSaveFile), CFileText::EncodeUtf16Le(tests)) << Text(openSaveFile);
        EXPECT_EQ(Bytes(pdfSaveFile), CFileText::EncodeUtf16Le(reports)) << Text(pdfSaveFile);
    }

    // The start after the last: the open dialog still starts in the ordinary folder.
    StartProgram();
    answerFileDialog(startedIn, [](QWidget *w) { ClickButton(w, QStringLiteral("Cancel")); });
    ASSERT_TRUE(Trigger(frame, QStringLiteral("Retrieve Existing Test")));
    ASSERT_TRUE(WaitFor([&] { return !startedIn.isEmpty(); }, 20000));
    EXPECT_EQ(startedIn.toStdString(), tests.toStdString());
    EXPECT_TRUE(told.isEmpty()) << told.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(QDir(UserFolder()).entryList({QStringLiteral("*.damaged*")}, QDir::Files).join(u' ').toStdString(),
              setAsideBefore.join(u' ').toStdString());
}
