// The program tests' answerer of modal windows, on windows of its own: a window is left to its
// answer however long the answer and the questions it opens take; a progress window asks
// nothing; a click on a button that is not there fails the test with the window's texts.
#include <gtest/gtest.h>

#include <memory>

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/app/program/CProgramDriver.h"
#include "tests/support/WaitFor.h"

using namespace ProgramDriver;

namespace {

// A short limit for a window no rule knows; a slow answer outlasts it.
constexpr int kLimitMs = 200;
constexpr int kSlowAnswerMs = 4 * kLimitMs;

// A dialog with a button that asks a question of its own in a loop of its own, and Cancel.
struct AskingDialog : QDialog {
    AskingDialog()
    {
        setWindowTitle(QStringLiteral("Asking dialog"));
        auto *ask = new QPushButton(QStringLiteral("Ask"), this);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->move(0, 40);
        connect(ask, &QPushButton::clicked, this, [this] {
            QMessageBox question(QMessageBox::Question, QStringLiteral("Nested question"), QStringLiteral("Go on?"),
                                 QMessageBox::Ok, this);
            question.exec();
            ++asked;
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    int asked = 0;
};

// Runs the window modally as the program would, once the test's own loop runs.
void ExecSoon(QDialog &dialog, bool &ended)
{
    QTimer::singleShot(0, &dialog, [&dialog, &ended] {
        dialog.exec();
        ended = true;
    });
}

} // namespace

// The window's answer asks a question, answered in a loop of its own, then takes its time
// (a slow machine) before its last click: the window stays the answer's own throughout, past
// the limit for a window no rule knows, and the answer's last click closes it.
TEST(ModalAnswerer, AWindowIsLeftToItsAnswerWhileTheQuestionsItOpensAreAnswered)
{
    CModalAnswerer answers;
    answers.SetUnknownLimit(kLimitMs);
    answers.OnClick(QStringLiteral("Go on?"), QStringLiteral("OK"));
    AskingDialog dialog;
    answers.On(
        QStringLiteral("Asking dialog"),
        [](QWidget *w) {
            ClickButton(w, QStringLiteral("Ask"));
            QTest::qWait(kSlowAnswerMs);
            ClickButton(w, QStringLiteral("Cancel"));
        },
        true);
    bool ended = false;
    ExecSoon(dialog, ended);
    ASSERT_TRUE(WaitFor([&] { return ended; }, 60000));
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_TRUE(answers.Unexpected().isEmpty()) << answers.Unexpected().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(Misses().isEmpty()) << Misses().join(QStringLiteral(" / ")).toStdString();
}

// A progress window stays up past the limit: no rule knows it, yet it is no question. A
// dialog no rule knows is recorded and closed in the same time; a test's own rule on the
// progress window sees it.
TEST(ModalAnswerer, AProgressWindowIsNoQuestionUnlessARuleTakesIt)
{
    struct Case {
        const char *name;
        bool progress;
        bool rule;
        bool recorded;
    };
    for (const Case c : {Case{"progress, no rule", true, false, false}, Case{"dialog, no rule", false, false, true},
                         Case{"progress, the test's rule", true, true, false}}) {
        SCOPED_TRACE(c.name);
        CModalAnswerer answers;
        answers.SetUnknownLimit(kLimitMs);
        int seen = 0;
        if (c.rule)
            answers.On(
                QStringLiteral("QProgressDialog"), [&seen](QWidget *) { ++seen; }, true);
        std::unique_ptr<QDialog> window;
        if (c.progress)
            window = std::make_unique<QProgressDialog>(QStringLiteral("Writing"), QStringLiteral("Cancel"), 0, 10);
        else
            window = std::make_unique<QDialog>();
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        QElapsedTimer shown;
        shown.start();
        // Up for several limits, and looked at since, or until it is recorded: a window left up
        // was judged past its limit, however slowly the machine ran the answerer's looks.
        int looks = -1;
        ASSERT_TRUE(WaitFor(
            [&] {
                if (!answers.Unexpected().isEmpty())
                    return true;
                if (looks < 0 && shown.elapsed() > kSlowAnswerMs)
                    looks = answers.Looks();
                return looks >= 0 && answers.Looks() >= looks + 2;
            },
            60000));
        EXPECT_EQ(answers.TakeUnexpected().size(), c.recorded ? 1 : 0);
        EXPECT_EQ(window->isVisible(), !c.recorded);
        EXPECT_EQ(seen, c.rule ? 1 : 0);
    }
}

// A click on a button the window does not show is no click and no crash: the test is told
// which button and which window, and its waits end at once. An answer by a caption waits for
// a window still being filled, and records one that never shows the button.
TEST(ModalAnswerer, AButtonTheWindowDoesNotShowFailsTheTestAndSaysWhich)
{
    CModalAnswerer answers;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Filled late"));
    Click(nullptr);
    ClickButton(&dialog, QStringLiteral("Later"));
    const QStringList misses = Misses();
    ASSERT_EQ(misses.size(), 2) << misses.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(misses[0].contains(QStringLiteral("not there"))) << misses[0].toStdString();
    EXPECT_TRUE(misses[1].contains(QStringLiteral("\"Later\""))) << misses[1].toStdString();
    EXPECT_TRUE(misses[1].contains(QStringLiteral("Filled late"))) << misses[1].toStdString();
    EXPECT_EQ(WaitFor([] { return false; }, 600000).end, WaitEnd::kProblem);
    ForgetMisses();

    // Its button comes a few looks later: answered then.
    answers.OnClick(QStringLiteral("Filled late"), QStringLiteral("Later"), true);
    bool ended = false;
    ExecSoon(dialog, ended);
    QTimer::singleShot(kLimitMs, &dialog, [&dialog] {
        auto *later = new QPushButton(QStringLiteral("Later"), &dialog);
        QObject::connect(later, &QPushButton::clicked, &dialog, &QDialog::accept);
        later->show();
    });
    ASSERT_TRUE(WaitFor([&] { return ended; }, 60000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(answers.Unexpected().isEmpty()) << answers.Unexpected().join(QStringLiteral(" / ")).toStdString();

    // Never: recorded with the button it lacked, and closed.
    answers.SetUnknownLimit(kLimitMs);
    QDialog bare;
    bare.setWindowTitle(QStringLiteral("Never filled"));
    answers.OnClick(QStringLiteral("Never filled"), QStringLiteral("OK"), true);
    ended = false;
    ExecSoon(bare, ended);
    ASSERT_TRUE(WaitFor([&] { return ended; }, 60000));
    const QStringList unexpected = answers.TakeUnexpected();
    ASSERT_EQ(unexpected.size(), 1);
    EXPECT_TRUE(unexpected[0].contains(QStringLiteral("Never filled"))) << unexpected[0].toStdString();
    EXPECT_TRUE(unexpected[0].contains(QStringLiteral("\"OK\""))) << unexpected[0].toStdString();
}
