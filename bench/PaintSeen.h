#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <chrono>

// Notes the first paint of a widget after arm().
class PaintSeen : public QObject
{
public:
    explicit PaintSeen(QWidget* widget) { widget->installEventFilter(this); }

    void arm() { painted_ = false; }

    // Runs the event loop until the widget was painted; false after five seconds without.
    bool wait()
    {
        const std::chrono::steady_clock::time_point giveUp =
            std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!painted_ && std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents();
        }
        return painted_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted_ = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted_ = false;
};
