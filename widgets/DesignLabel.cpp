#include "widgets/DesignLabel.h"

#include "widgets/WidgetColours.h"

#include <QLabel>

QLabel* DesignLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                    const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    SetForeColour(label, colour);
    return label;
}

QLabel* WrappedDesignLabel(QWidget* parent, const QString& name, const QString& text,
                           const QFont& font, const QColor& colour)
{
    QLabel* label = DesignLabel(parent, name, text, font, colour);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}
