// The gate of the user's commands: at once while nothing is waited on, else kept in order
// until the wait ends, never run inside a modal window, and dropped only with their window.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "common/ui/CCommandGate.h"
#include "tests/support/WaitFor.h"

TEST(CommandGate, RunsAtOnceOrKeepsInOrderUntilTheWaitEnds)
{
    bool waiting = false;
    CCommandGate gate([&] { return waiting; });
    QStringList ran;
    gate.Run([&] { ran << "now"; });
    EXPECT_EQ(ran, QStringList{"now"});

    waiting = true;
    gate.Run([&] { ran << "first"; });
    gate.Run([&] { ran << "second"; });
    EXPECT_TRUE(gate.Pending());
    WaitFor([] { return false; }, 50); // the wait goes on: nothing runs
    EXPECT_EQ(ran, QStringList{"now"});
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::BusyCursor);

    waiting = false;
    gate.Run([&] { ran << "third"; }); // after those before it, not ahead of them
    EXPECT_EQ(ran, QStringList{"now"});
    EXPECT_TRUE(WaitFor([&] { return !gate.Pending(); }, 5000));
    EXPECT_EQ(ran, (QStringList{"now", "first", "second", "third"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(CommandGate, ACommandKeptForAWindowThatHasGoneIsDropped)
{
    bool waiting = true;
    CCommandGate gate([&] { return waiting; });
    auto owner = std::make_unique<QObject>();
    QStringList ran;
    gate.Run([&] { ran << "owned"; }, owner.get());
    gate.Run([&] { ran << "free"; });
    owner.reset();
    waiting = false;
    EXPECT_TRUE(WaitFor([&] { return !gate.Pending(); }, 5000));
    EXPECT_EQ(ran, QStringList{"free"});
}

TEST(CommandGate, NothingRunsInsideAModalWindowOpenedMeanwhile)
{
    bool waiting = true;
    CCommandGate gate([&] { return waiting; });
    bool ran = false;
    bool ranInside = false;
    gate.Run([&] { ran = true; });
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        waiting = false; // the wait has ended, but a question of its step is up
        QTimer::singleShot(100, &dialog, [&] {
            ranInside = ran;
            dialog.accept();
        });
    });
    dialog.exec();
    EXPECT_FALSE(ranInside);
    EXPECT_TRUE(WaitFor([&] { return ran; }, 5000));
}
