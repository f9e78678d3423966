/*
 * Lays out a fixed-size start-up window, with the logo above a coloured panel of right-aligned
 * text, and announces when its time is up. The constructor only prepares the widgets and the
 * timer; Load() shows the window and starts the clock. When the timer runs out, Timer2Fired is
 * emitted and the window stays open until someone closes it.
 */
#include "shell/frmSplash.h"

#include "widgets/Assets.h"
#include "widgets/DesignLabel.h"
#include "widgets/MousePointer.h"
#include "widgets/Theme.h"
#include "widgets/Twips.h"
#include "widgets/WidgetColours.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// Shared by the two lines and the product name between them.
const QColor LineOlive{192, 192, 0};

// Panel text: right-aligned from the given left edge to the panel's right margin.
QLabel* PanelText(QWidget* panel, const QString& name, const QString& text, int left, int top,
                  int height, const QFont& font, const QColor& color, bool wrap)
{
    QLabel* label = DesignLabel(panel, name, text, font, color);
    // The width is derived from the left edge so that the box ends at 7020 twips: a left of 4320
    // gives 2700.
    QRect place = TwipsRect(left, top, 7020 - left, height);
    // A line wider than designed grows to the left, keeping its right edge.
    if (!wrap) {
        // setLeft moves one edge and keeps the other. If a box spans pixels 288 to 467 and its
        // text is 200 wide, the left edge becomes 467 - 200 = 267; shorter text leaves the box
        // alone.
        place.setLeft(
            std::min(place.left(), place.right() - QFontMetrics(font).horizontalAdvance(text)));
    }
    label->setGeometry(place);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setWordWrap(wrap);
    return label;
}

QWidget* HorizontalLine(QWidget* panel, const QString& name, int y)
{
    auto* line = new QWidget(panel);
    line->setObjectName(name);
    // Both ends are converted before subtracting, so rounding cannot shift the right end away from
    // Twips(7020).
    line->setGeometry(Twips(45), Twips(y), Twips(7020) - Twips(45), 1);
    SetBackColour(line, LineOlive);
    return line;
}

} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    // Closing deletes the window, so it must be created with new, and pointers to it must not be
    // used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips(7080), Twips(3885));
    SetBackColour(this, WindowWhite);

    imgLarge = new QLabel(this);
    imgLarge->setObjectName("imgLarge");
    imgLarge->setGeometry(TwipsRect(0, 0, 3945, 1050));
    imgLarge->setPixmap(QPixmap(QString::fromLatin1(Assets::Logo)));

    picBack = new QWidget(this);
    picBack->setObjectName("picBack");
    // Reaches 20 twips past the window at the right and bottom (1155 + 2750 = 3905 against 3885),
    // so no white strip shows there.
    picBack->setGeometry(TwipsRect(0, 1155, 7100, 2750));

    Line2 = HorizontalLine(picBack, QStringLiteral("Line2"), 100);
    Line1 = HorizontalLine(picBack, QStringLiteral("Line1"), 645);
    lblVersion = PanelText(picBack, QStringLiteral("lblVersion"), QStringLiteral("Proctora Gold"),
                           4320, 150, 480, VerdanaFont(18, true), LineOlive, false);
    lblPlatform = PanelText(picBack, QStringLiteral("lblPlatform"),
                            QStringLiteral("Designed for: Windows 95, 98, NT4.0 & 2000"), 300, 825,
                            315, VerdanaFont(13.5), WhiteText, true);
    lblCopyright = PanelText(picBack, QStringLiteral("lblCopyright"),
                             QString::fromUtf8("Copyright \u00a9 2000-2026 Corvanta. "
                                               "All rights reserved."),
                             2940, 1245, 300, VerdanaFont(8.25, true), WhiteText, false);
    lblWarning =
        PanelText(picBack, QStringLiteral("lblWarning"),
                  QStringLiteral("This software is licensed, not sold: it remains the property of "
                                 "Corvanta and its suppliers."),
                  2565, 1680, 480, VerdanaFont(8.25), WhiteText, true);
    Label1 = PanelText(
        picBack, QStringLiteral("Label1"),
        QStringLiteral("Exam modules are for the licensed user's own study and may not be "
                       "copied or shared."),
        3150, 2190, 480, VerdanaFont(8.25), WhiteText, true);

    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(1500);
    Timer2->setSingleShot(true);
    // Signal to signal: the timer's timeout is passed on as the window's own, and single shot
    // keeps it to one per start.
    connect(Timer2, &QTimer::timeout, this, &frmSplash::Timer2Fired);
}

void frmSplash::Load()
{
    SetBackColour(picBack, ThemeBlue);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // move() takes the top left corner, hence half the window is subtracted from the screen's
        // centre. Without a screen the position is left to the platform.
        move(screen->geometry().center() - rect().center());
    }
    show();
    Timer2->start();
    SetBusyPointer();
    // Lets the window paint before the caller goes on with work that would hold up the event loop.
    // Other pending events are delivered here too, so their handlers can run inside Load().
    QCoreApplication::processEvents();
}
