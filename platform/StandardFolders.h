#pragma once
// The standard folders the program keeps its files in, from QStandardPaths (and so from
// the XDG variables): the user data root, a common data folder, and the documents folder.
#include <QString>

namespace zv {

struct StandardFolders {
    QString appData;    // root of the user data folder (XDG data home)
    QString commonData; // shared program data; "/Brimwold" is appended by the frame
    QString documents;  // default folder of the file dialogs
};

// Looks each folder up and creates it when missing; a folder that cannot be found or
// created is returned empty.
StandardFolders FindStandardFolders();
// Where the user data root belongs, whether or not it exists or can be made (to name it
// to the user when it cannot); empty when not even that is known.
QString AppDataLocation();

// Joins a folder and a name with exactly one separator.
QString JoinPath(const QString &folder, const QString &name);

} // namespace zv
