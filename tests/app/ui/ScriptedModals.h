#pragma once
// The view's modal dialogs as a test answers them: handed to the view when it is built, the
// answer may be changed as the test goes on. Nothing waits in a modal loop.
#include <functional>

#include <QDialog>

#include "app/ui/ViewServices.h"

struct ScriptedModals {
    // Answers each dialog the view runs; while empty, every dialog is accepted.
    std::function<int(QDialog &)> answer;

    // services with its dialogs answered by answer.
    ViewServices Services(ViewServices services = {})
    {
        services.runModal = [this](QDialog &dialog) { return answer ? answer(dialog) : int(QDialog::Accepted); };
        return services;
    }
};
