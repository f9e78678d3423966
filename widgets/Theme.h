#pragma once

#include <QColor>
#include <QFont>

// The program's colours. Windows apply ThemeBlue at load to label buttons, toolbar strips and
// side bars.
inline const QColor ThemeBlue{58, 110, 165};        // #3A6EA5
inline const QColor NavyText{0, 0, 128};            // ordinary text, design colour of buttons
inline const QColor HighlightYellow{255, 255, 128}; // hovered toolbar entries and links
inline const QColor WhiteText{255, 255, 255};       // text on strips, bars and buttons
inline const QColor WindowWhite{255, 255, 255};     // background of the message and menu windows

// Verdana at the given size; DejaVu Sans stands in where Verdana is missing (InstallFonts).
QFont VerdanaFont(double pointSize, bool bold = false);

// Installs the Verdana -> DejaVu Sans substitution. Call once after the QApplication exists
// (main and the GUI test main); main also sets the "Fusion" style.
void InstallFonts();

// The contrast of two colours as the accessibility guidelines count it, from 1 to 21: text
// wants 4.5 at least, the edges and focus marks of controls 3.
double ContrastRatio(const QColor& a, const QColor& b);
