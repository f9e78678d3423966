#pragma once

#include <QProxyStyle>

// Fusion with marks that stand out from the white pages: the edges of unchecked boxes and
// options, and a solid focus rectangle where Fusion draws a faint one.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ProgramStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // The palette the windows start from: selections and focus edges in the theme's colour.
    QPalette standardPalette() const override;
};
