#pragma once
// Where the program keeps the user's data files, spelt as the user finds the folder: the
// data location, then the maker and the program's title.
#include <QStandardPaths>
#include <QString>

inline QString UserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Brimwold/ZELVORN Vovedor UK 4.0/";
}
