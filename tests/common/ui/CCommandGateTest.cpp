// The gate of the user's commands among the windows: at once while nothing is waited on,
// else kept in order until the wait's end is told, never run inside a modal window, and
// dropped only with their window.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "common/CCommandGate.h"
#include "common/ui/CommandGateWindows.h"
#include "tests/support/WaitFor.h"

namespace {

Qt::CursorShape CursorShown()
{
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
}

} // namespace

TEST(CommandGate, RunsAtOnceOrKeepsInOrderUntilTheWaitsEndIsTold)
{
    bool waiting = false;
    CCommandGate gate(zv::WindowGateSurroundings([&] { return waiting; }));
    QStringList ran;
    gate.Run([&] { ran << "now"; });
    EXPECT_EQ(ran, QStringList{"now"});

    waiting = true;
    gate.Run([&] { ran << "first"; });
    gate.Run([&] { ran << "second"; });
    EXPECT_TRUE(gate.Pending());
    EXPECT_EQ(CursorShown(), Qt::BusyCursor);

    // The wait is over, but nobody has said so yet: nothing looks by itself.
    waiting = false;
    gate.Run([&] { ran << "third"; }); // after those before it, not ahead of them
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(ran, QStringList{"now"});

    // Told inside the step whose wait has ended: they run from the event loop, not in it.
    gate.WaitEnded();
    EXPECT_EQ(ran, QStringList{"now"});
    EXPECT_TRUE(WaitFor([&] { return !gate.Pending(); }, 5000));
    EXPECT_EQ(ran, (QStringList{"now", "first", "second", "third"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(CommandGate, AWaitThatHasBegunAgainKeepsThemUntilItsOwnEnd)
{
    bool waiting = true;
    CCommandGate gate(zv::WindowGateSurroundings([&] { return waiting; }));
    bool ran = false;
    gate.Run([&] { ran = true; });
    gate.WaitEnded(); // the end of one wait, but the next one has begun before the loop ran
    WaitFor([] { return false; }, 50);
    EXPECT_FALSE(ran);
    waiting = false;
    gate.WaitEnded();
    EXPECT_TRUE(WaitFor([&] { return ran; }, 5000));
}

TEST(CommandGate, ACommandKeptForAWindowThatHasGoneIsDropped)
{
    bool waiting = true;
    CCommandGate gate(zv::WindowGateSurroundings([&] { return waiting; }));
    auto owner = std::make_unique<QObject>();
    QStringList ran;
    gate.Run([&] { ran << "owned"; }, owner.get());
    gate.Run([&] { ran << "free"; });
    owner.reset();
    waiting = false;
    gate.WaitEnded();
    EXPECT_TRUE(WaitFor([&] { return !gate.Pending(); }, 5000));
    EXPECT_EQ(ran, QStringList{"free"});
}

TEST(CommandGate, NothingRunsInsideAModalWindowOpenedMeanwhileAndAllRunOnceItCloses)
{
    bool waiting = true;
    CCommandGate gate(zv::WindowGateSurroundings([&] { return waiting; }));
    bool ran = false;
    bool ranInside = false;
    gate.Run([&] { ran = true; });
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        waiting = false; // the wait has ended, but a question of its step is up
        gate.WaitEnded();
        QTimer::singleShot(100, &dialog, [&] {
            ranInside = ran;
            dialog.accept();
        });
    });
    dialog.exec();
    EXPECT_FALSE(ranInside);
    EXPECT_TRUE(WaitFor([&] { return ran; }, 5000));
}
