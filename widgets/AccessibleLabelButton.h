#pragma once

#include <QAccessibleWidget>

class LabelButton;

// What assistive technology is told of a label button: a button (a link for the help and side-bar
// links) named by its caption, which it can press, described by the keys that press it. Installed
// by main, at start-up; a window's own accessible name wins over the caption.
class AccessibleLabelButton : public QAccessibleWidget
{
public:
    explicit AccessibleLabelButton(LabelButton* button);

    // Qt's accessibility factory: the interface of a label button, or nullptr for any other.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    // A picture beside a caption that does what the caption does: the caption alone is met,
    // so that the control is not heard twice.
    static void StandsBesideItsCaption(LabelButton* picture);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    LabelButton* button() const;
};
