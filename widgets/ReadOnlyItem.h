#pragma once

#include <QAccessibleWidget>
#include <QLabel>

// Text a keyboard user can stop on and hear, as an answer in a review: it takes the focus, shows
// it with a dotted rectangle in its own colour, and changes nothing. A loose label is not read
// by every screen reader (short ones are skipped), a focused one is.
class ReadOnlyItem : public QLabel
{
    Q_OBJECT

public:
    explicit ReadOnlyItem(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// What assistive technology is told of a read-only item: a read-only list item named by its
// accessible name (its words and what they are), else by its text, and read with its
// description (screen readers leave out the description of a label). Installed by main.
class AccessibleReadOnlyItem : public QAccessibleWidget
{
public:
    explicit AccessibleReadOnlyItem(ReadOnlyItem* item);

    // Qt's accessibility factory: the interface of a read-only item, or nullptr.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
};
