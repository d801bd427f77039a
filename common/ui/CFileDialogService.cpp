/*
 * Routes every file question to an installed chooser or, when none is installed, to a modal
 * QFileDialog parented on the active window. The single and multiple choosers live in separate
 * function-local statics, so installing one leaves the other as it was. Each Set call returns the
 * chooser it replaced, so a caller can put that one back when it is done.
 */
#include "common/ui/CFileDialogService.h"

#include <QApplication>
#include <QFileDialog>

namespace {
// Built on first use and kept for the whole run; an empty function here means the real dialog
// answers.
CFileDialogService::Chooser &CurrentChooser()
{
    static CFileDialogService::Chooser chooser;
    return chooser;
}

CFileDialogService::ManyChooser &CurrentManyChooser()
{
    static CFileDialogService::ManyChooser chooser;
    return chooser;
}

// Only title, folder, filter and default suffix are used here: the dialog always opens existing
// files, and no name is preselected.
QStringList ShowFileDialogMany(const FileDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString ShowFileDialog(const FileDialogRequest &request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A dialog accepted with nothing selected gives the same empty answer as Cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

CFileDialogService::Chooser CFileDialogService::SetChooser(Chooser chooser)
{
    // The old chooser is moved out before the new one is stored, so it can be handed back whole
    // and reinstalled later.
    Chooser previous = std::move(CurrentChooser());
    CurrentChooser() = std::move(chooser);
    return previous;
}

QString CFileDialogService::Choose(const FileDialogRequest &request)
{
    if (CurrentChooser())
        return CurrentChooser()(request);
    return ShowFileDialog(request);
}

CFileDialogService::ManyChooser CFileDialogService::SetManyChooser(ManyChooser chooser)
{
    ManyChooser previous = std::move(CurrentManyChooser());
    CurrentManyChooser() = std::move(chooser);
    return previous;
}

QStringList CFileDialogService::ChooseMany(const FileDialogRequest &request)
{
    if (CurrentManyChooser())
        return CurrentManyChooser()(request);
    return ShowFileDialogMany(request);
}
