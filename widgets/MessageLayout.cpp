/*
 * Works out where the parts of a message window go. The text is measured in a label set up by
 * SetMessageText(), its size is raised to the minimums, and logo, label and button row are stacked
 * from that. FitMessageLines() breaks long lines beforehand if a caller needs a limit. Layout
 * sizes are in twips, but FitMessageLines() takes its limit in pixels.
 */
#include "widgets/MessageLayout.h"

#include "widgets/Theme.h"
#include "widgets/Twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>
#include <algorithm>

int MessageMaxLabelWidth(int availableTwips)
{
    // The window is 400 twips wider than its label.
    return std::max(MessageMinLabelWidth, availableTwips - 2 * MessageScreenMargin - 400);
}

MessageLayout LayoutMessage(QSize labelTwips)
{
    MessageLayout layout{};
    layout.labelAutoSize = true;
    int width = labelTwips.width();
    int height = labelTwips.height();
    // If either side is raised to its minimum, auto-size goes off, since it would shrink the label
    // back to its text.
    if (height < MessageMinLabelHeight) {
        layout.labelAutoSize = false;
        height = MessageMinLabelHeight;
    }
    if (width < MessageMinLabelWidth) {
        layout.labelAutoSize = false;
        width = MessageMinLabelWidth;
    }
    layout.label = QRect(200, MessageLogoHeight + 200, width, height);

    const int rowTop = layout.label.top() + height + 400;
    // Computed from the width because QRect::right() is one less than left plus width.
    const int rightEdge = layout.label.left() + width;
    layout.no =
        QRect(rightEdge - MessageButtonWidth, rowTop, MessageButtonWidth, MessageButtonHeight);
    // OK shares the place of No at the label's right edge; Yes stands 200 twips to its left.
    layout.ok = layout.no;
    layout.yes = QRect(layout.no.left() - MessageButtonWidth - 200, rowTop, MessageButtonWidth,
                       MessageButtonHeight);

    // A label 3000 wide gives a window 3400 wide: 200 on each side.
    layout.window = QSize(width + 400, layout.no.top() + MessageButtonHeight + 200);
    layout.logo = QRect((layout.window.width() - MessageLogoWidth) / 2, 0, MessageLogoWidth,
                        MessageLogoHeight);
    return layout;
}

void SetMessageText(QLabel& label, const QString& text)
{
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(false);
    label.setFont(VerdanaFont(8.25, true));
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, NavyText);
    label.setPalette(colours);
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    label.setText(lines);
}

QString FitMessageLines(const QString& text, const QFont& font, int maxPixels)
{
    const QFontMetrics metrics(font);
    QStringList fitted;
    for (const QString& line : text.split(u'\n')) {
        // Lines that fit, empty ones included, are kept unchanged with their spaces.
        if (metrics.horizontalAdvance(line) <= maxPixels) {
            fitted.append(line);
            continue;
        }
        QTextLayout layout(line, font);
        QTextOption wrapping;
        // Breaks between words where possible, and inside a word that is wider than the limit by
        // itself.
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            // The width must be set before the piece's start and length are read, because it
            // decides how much text the piece takes.
            piece.setLineWidth(maxPixels);
            QString part = line.mid(piece.textStart(), piece.textLength());
            // The space a line was broken at is not shown.
            while (part.size() > 1 && part.back().isSpace()) {
                part.chop(1);
            }
            fitted.append(part);
        }
        layout.endLayout();
    }
    return fitted.join(u'\n');
}

QSize MessageTextSize(const QString& text)
{
    // This label is never shown; it serves to measure the text with the font and format that
    // SetMessageText() gives.
    QLabel label;
    SetMessageText(label, text);
    const QSize pixels = label.sizeHint();
    return QSize(PixelsToTwips(pixels.width()), PixelsToTwips(pixels.height()));
}

MessageLayout LayoutMessage(const QString& text)
{
    return LayoutMessage(MessageTextSize(text));
}
