#pragma once

#include <QAccessibleWidget>
#include <QWidget>

// A message a screen reader speaks once, whatever has the focus: a save, a time warning. Qt has
// no announcement call; a notification that shows itself is what screen readers present unasked.
// It draws nothing and takes no clicks; assistive technology meets it only once it has spoken.
class SpokenStatus : public QWidget
{
    Q_OBJECT

public:
    explicit SpokenStatus(QWidget* parent);

    void announce(const QString& message);
    QString message() const { return message_; }

    // Spoken by the window's own status, made the first time: for what a window says after
    // another (a card, a dialog) has closed. Said once what the focus came back to has been
    // read, so that the one does not cut the other short.
    static void AnnounceAfterFocus(QWidget* window, const QString& message);

private:
    QString message_;
};

// What assistive technology is told of a spoken status: a notification named by its message.
// Installed by main, at start-up.
class AccessibleSpokenStatus : public QAccessibleWidget
{
public:
    explicit AccessibleSpokenStatus(SpokenStatus* status);

    // Qt's accessibility factory: the interface of a spoken status, or nullptr.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    QString text(QAccessible::Text kind) const override;
};
