#pragma once
// The one way the program asks the user for a file name. The program shows the file
// dialog; tests install a chooser that answers at once, so no test waits in a dialog.
#include <functional>

#include <QString>
#include <QStringList>

struct FileDialogRequest {
    bool save = false;      // a save dialog (asks before replacing a file) or an open dialog
    QString title;
    QString folder;         // where the dialog starts
    QString fileName;       // the name offered
    QString filter;         // "Building Test Files (*.bld)" and the like, ";;" between entries
    QString defaultSuffix;  // added when the user types a name without one ("bld")
    bool multiple = false;  // an open dialog that takes several files (ChooseMany)
};

class CFileDialogService {
public:
    // The chosen path; empty when the user cancelled.
    using Chooser = std::function<QString(const FileDialogRequest &)>;
    // Installs a chooser; returns the one it replaced (an empty one means the real dialog).
    static Chooser SetChooser(Chooser chooser);
    static QString Choose(const FileDialogRequest &request);

    // Several existing files, in the order the dialog returns them; empty on Cancel.
    using ManyChooser = std::function<QStringList(const FileDialogRequest &)>;
    static ManyChooser SetManyChooser(ManyChooser chooser);
    static QStringList ChooseMany(const FileDialogRequest &request);
};
