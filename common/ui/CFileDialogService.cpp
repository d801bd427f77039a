#include "common/ui/CFileDialogService.h"

#include <QApplication>
#include <QFileDialog>

namespace {
CFileDialogService::Chooser &CurrentChooser()
{
    static CFileDialogService::Chooser chooser;
    return chooser;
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

CFileDialogService::Chooser CFileDialogService::SetChooser(Chooser chooser)
{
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
