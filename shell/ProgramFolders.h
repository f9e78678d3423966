#pragma once

#include <QString>

// AppFolder: the folder that holds Modules/ and PRGLogo.gif, without a trailing "/". Installed,
// that is the data folder found from the executable's folder (bin/../share/proctora-gold, so
// the tree can move; read-only); in the build tree, where no such folder exists, the
// executable's own folder.
QString ProgramDataFolder(const QString& executableFolder);
