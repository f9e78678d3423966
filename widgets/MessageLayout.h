#pragma once

#include <QRect>
#include <QSize>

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

// Lays the window out for a label that auto-size made labelTwips large.
MessageLayout LayoutMessage(QSize labelTwips);

// Gives label the look of lblMessage (Verdana 8.25 bold, navy, plain text, no word wrap) and
// text, with CR LF as line breaks.
void SetMessageText(QLabel& label, const QString& text);

// The auto-size of lblMessage for text, in twips.
QSize MessageTextSize(const QString& text);

// LayoutMessage(MessageTextSize(text)).
MessageLayout LayoutMessage(const QString& text);
