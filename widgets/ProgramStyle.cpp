/*
 * Wraps Fusion in a proxy style and steps in at two points, the painting of some primitives and
 * the standard palette. Indicators are still painted by Fusion, from an altered copy of the
 * option, while the focus rectangle is painted here. Other primitives pass through unchanged.
 */
#include "widgets/ProgramStyle.h"

#include "widgets/Theme.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Fusion draws an indicator's edge a shade darker than the window colour; from this grey the
// shade is 4:1 against white, where the white page itself gives 1.7:1.
const QColor IndicatorEdgeBase{160, 160, 160};

} // namespace

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        QStyleOptionButton edged;
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            edged = *button;
        } else {
            // Not a button option: just the common base part (state, rectangle, palette) can be
            // copied, and the button fields keep their defaults.
            edged.QStyleOption::operator=(*option);
        }
        edged.palette.setColor(QPalette::Window, IndicatorEdgeBase);
        QProxyStyle::drawPrimitive(element, &edged, painter, widget);
        return;
    }
    case PE_FrameFocusRect:
        if (option->state.testFlag(State_KeyboardFocusChange)) {
            painter->save();
            painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1));
            painter->setBrush(Qt::NoBrush);
            // A 1-pixel outline reaches one pixel past the size it is given: 20 x 10 is drawn as
            // 19 x 9 to stay inside.
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

QPalette ProgramStyle::standardPalette() const
{
    QPalette palette = QProxyStyle::standardPalette();
    palette.setColor(QPalette::Highlight, ThemeBlue);
    palette.setColor(QPalette::HighlightedText, WhiteText);
    return palette;
}
