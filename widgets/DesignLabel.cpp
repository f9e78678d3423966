/*
 * Builds the labels of a window's design. The wrapped label starts as a plain one and then changes
 * its layout, and the parent passed in owns each label.
 */
#include "widgets/DesignLabel.h"

#include "widgets/Assets.h"
#include "widgets/WidgetColours.h"

#include <QLabel>
#include <QPixmap>

QLabel* DesignLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                    const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // QLabel's default guesses the format from the text and would render a caption that looks like
    // markup.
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
    // QLabel centres text vertically by default, so a short text in a tall label would start too
    // low.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* LogoPicture(QWidget* parent, const QString& name)
{
    auto* logo = new QLabel(parent);
    logo->setObjectName(name);
    logo->setPixmap(QPixmap(QString::fromLatin1(Assets::Logo)));
    logo->setAccessibleName(QStringLiteral("Proctora Gold"));
    return logo;
}
