#pragma once

#include <QRect>
#include <QSize>

class QFont;
class QLabel;
class QString;

// Places of the message window's controls, all in twips; the window's size is its outer size.
struct MessageLayout
{
    QRect label;        // lblMessage
    bool labelAutoSize; // false when the label was stretched to the minimum
    QRect ok, yes, no;  // cmdOK, cmdYes, cmdNo (1200 x 285)
    QRect logo;         // imgSmall (3945 x 1050), centred, cut off when wider than the window
    QSize window;
};

// The design sizes it works with, in twips.
constexpr int MessageLogoWidth = 3945;
constexpr int MessageLogoHeight = 1050;
constexpr int MessageButtonWidth = 1200;
constexpr int MessageButtonHeight = 285;
constexpr int MessageMinLabelWidth = 2400;
constexpr int MessageMinLabelHeight = 600;

// Room kept free on each side of a message on its screen, in twips.
constexpr int MessageScreenMargin = 240;

// The widest lblMessage may be on a screen availableTwips wide, so that the window and its
// margins fit; never less than the minimum label.
int MessageMaxLabelWidth(int availableTwips);

// Lays the window out for a label that auto-size made labelTwips large.
MessageLayout LayoutMessage(QSize labelTwips);

// Gives label the look of lblMessage (Verdana 8.25 bold, navy, plain text, no word wrap) and
// text, with CR LF as line breaks.
void SetMessageText(QLabel& label, const QString& text);

// text (lines separated by "\n") with each line wider than maxPixels in font broken into lines
// that fit: after a space where there is one, inside a word too long for a line of its own.
// Lines that fit stay as they are.
QString FitMessageLines(const QString& text, const QFont& font, int maxPixels);

// The auto-size of lblMessage for text, in twips.
QSize MessageTextSize(const QString& text);

// LayoutMessage(MessageTextSize(text)).
MessageLayout LayoutMessage(const QString& text);
