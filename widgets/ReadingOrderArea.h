#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QPointer>
#include <QWidget>

// A plain area whose children assistive technology sees only as the window lists them, in that
// order: controls shown twice over (an answer box and the label that draws its text) are then
// met once, in the order the eye reads them. Children left out of the list are not exposed.
class ReadingOrderArea : public QWidget
{
    Q_OBJECT

public:
    explicit ReadingOrderArea(QWidget* parent = nullptr);

    void setReadingOrder(const QList<QWidget*>& children);
    // The listed children that still exist and are shown.
    QList<QWidget*> readingOrder() const;

private:
    QList<QPointer<QWidget>> order_;
};

// What assistive technology is told of a reading-order area: a plain, unnamed pane, which screen
// readers pass over to its children, so that nothing in it is read twice. Installed by main.
class AccessibleReadingOrderArea : public QAccessibleWidget
{
public:
    explicit AccessibleReadingOrderArea(ReadingOrderArea* area);

    // Qt's accessibility factory: the interface of a reading-order area, or nullptr.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    ReadingOrderArea* area() const;
};
