/*
 * Sets the application-wide version, desktop name and window icon, the icon being assembled from
 * the asset folder.
 */
#include "shell/DesktopIdentity.h"

#include "ProgramInfo.h"
#include "widgets/Assets.h"

#include <QApplication>
#include <QDir>

QIcon ProgramIcon()
{
    QIcon icon;
    const QDir folder(QString::fromLatin1(Assets::Folder));
    // Every file matching the pattern joins one icon; without a match the icon stays empty.
    for (const QString& name : folder.entryList({QString::fromLatin1(Assets::AppIconFiles)})) {
        icon.addFile(folder.filePath(name));
    }
    return icon;
}

void SetDesktopIdentity()
{
    QCoreApplication::setApplicationVersion(QString::fromUtf8(ProgramVersion));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(DesktopAppId));
    QApplication::setWindowIcon(ProgramIcon());
}
