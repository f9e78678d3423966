#pragma once

#include "widgets/frmStatus.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

// Runs `probe` at every paint a status window receives while it lives, so a test can note what
// the work had done by the time the window was first drawn:
//     StatusPaintProbe probe([&] { countsWhenPainted.push_back(state.QuestionCount); });
class StatusPaintProbe : public QObject
{
public:
    explicit StatusPaintProbe(std::function<void()> probe) : probe_(std::move(probe))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<frmStatus*>(watched)) {
            probe_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> probe_;
};
