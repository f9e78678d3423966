#include "shell/ProgramFolders.h"

#include "ProgramInfo.h"

#include <QDir>

QString ProgramDataFolder(const QString& executableFolder)
{
    const QString installed =
        QDir::cleanPath(executableFolder + u'/' + QString::fromUtf8(DataFolderFromBin));
    QString folder = QDir(installed).exists() ? installed : QDir::cleanPath(executableFolder);
    // The root folder: appending "/Modules" must still give a valid path.
    if (folder.endsWith(u'/')) {
        folder.chop(1);
    }
    return folder;
}
