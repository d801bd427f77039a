#pragma once
// What every fuzz target over the program's files needs once before its first input: a
// core application object, a scratch folder, and every question answered with OK (a fuzz
// run has nobody to ask).
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include "platform/CMessageService.h"

// The scratch folder of the run, made on the first call with the rest.
inline QString FuzzSetUpOnce()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    static QTemporaryDir *folder = new QTemporaryDir();
    static bool answered = [] {
        zv::CMessageService::SetPresenter([](const zv::MessageRequest &) { return zv::MessageAnswer{zv::kIdOk, false}; });
        return true;
    }();
    (void)app;
    (void)answered;
    return folder->path();
}
