#pragma once

#include <QObject>

// Keeps the Active Menu's controls off while any window that asks for it is loaded (status
// windows, the score card). Windows overlap (a report built while the card is open), so the
// controls come back only when the last holder lets go.
class MenuControlsLock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void acquire();
    void release();
    bool isLocked() const { return holders_ > 0; }

signals:
    // The controls are to be disabled (true) or enabled again (false).
    void lockedChanged(bool locked);

private:
    int holders_ = 0;
};
