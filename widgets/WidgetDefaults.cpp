/*
 * Gives the application its style, palette and fonts, then registers the accessibility factories
 * that Qt consults when a widget's interface is asked for.
 */
#include "widgets/WidgetDefaults.h"

#include "widgets/AccessibleChildWindows.h"
#include "widgets/AccessibleLabelButton.h"
#include "widgets/ProgramStyle.h"
#include "widgets/ReadOnlyItem.h"
#include "widgets/ReadingOrderArea.h"
#include "widgets/SpokenStatus.h"
#include "widgets/Theme.h"

#include <QAccessible>
#include <QApplication>

void InstallWidgetDefaults()
{
    QApplication::setStyle(new ProgramStyle);
    // Read after setStyle, so the palette is the new style's own.
    QApplication::setPalette(QApplication::style()->standardPalette());
    InstallFonts();
    // Qt tries the factory installed last first.
    QAccessible::installFactory(&AccessibleLabelButton::create);
    QAccessible::installFactory(&CreateAccessibleChildWindows);
    QAccessible::installFactory(&AccessibleReadOnlyItem::create);
    QAccessible::installFactory(&AccessibleReadingOrderArea::create);
    QAccessible::installFactory(&AccessibleSpokenStatus::create);
}
