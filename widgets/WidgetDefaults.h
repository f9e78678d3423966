#pragma once

// What every process that shows the program's windows installs once its QApplication exists:
// the program's style and palette, the fonts, and the accessibility factories of the shared widgets
// (label buttons, reading-order areas).
void InstallWidgetDefaults();
