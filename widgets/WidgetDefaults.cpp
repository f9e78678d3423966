#include "widgets/WidgetDefaults.h"

#include "widgets/AccessibleLabelButton.h"
#include "widgets/ReadingOrderArea.h"
#include "widgets/Theme.h"

#include <QAccessible>
#include <QApplication>

void InstallWidgetDefaults()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    InstallFonts();
    QAccessible::installFactory(&AccessibleLabelButton::create);
    QAccessible::installFactory(&AccessibleReadingOrderArea::create);
}
