#pragma once
// The test engine's threads this process runs now, by the name the system lists them under:
// one while the engine runs, none once it has been stopped, never two.
#include <QDir>
#include <QFile>

#include "testrun/CTestEngineThread.h"

inline int EngineThreads()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == CTestEngineThread::kThreadName)
            ++count;
    }
    return count;
}
