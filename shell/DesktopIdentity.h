#pragma once

#include <QIcon>

// The program's icon at every size it is drawn in.
QIcon ProgramIcon();

// Tells Qt who the program is: its version, its desktop entry (the window's application id on
// the desktop, which matches the launcher and its icon) and the icon every window shows.
void SetDesktopIdentity();
