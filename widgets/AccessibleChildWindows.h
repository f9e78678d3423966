#pragma once

#include <QAccessibleWidget>

class QMdiArea;

// What assistive technology is told of the area that holds a main window's child windows: a
// nameless pane that screen readers pass over, holding only the active child (the one on
// screen, always maximised), so that the windows behind it are neither read nor found.
class AccessibleChildArea : public QAccessibleWidget
{
public:
    explicit AccessibleChildArea(QMdiArea* area);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text kind) const override;

private:
    QMdiArea* area() const;
};

// The frame of a child window, likewise: a nameless pane, never a stop of its own. The child's
// title is the main window's.
class AccessibleChildFrame : public QAccessibleWidget
{
public:
    explicit AccessibleChildFrame(QWidget* frame);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
};

// Qt's accessibility factory for both, or nullptr. Installed by main, at start-up.
QAccessibleInterface* CreateAccessibleChildWindows(const QString& className, QObject* object);
