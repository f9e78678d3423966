#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs action on the modal window of type Window once it shows, from a timer while the
// window's own loop runs; the action must close it. Fails the test if it never showed.
template <typename Window> class WhenModal
{
public:
    explicit WhenModal(std::function<void(Window&)> action) : action_(std::move(action))
    {
        timer_.callOnTimeout([this] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            if (window && window->isVisible() && !ran_) {
                ran_ = true;
                action_(*window);
            }
        });
        timer_.start(10);
    }
    ~WhenModal()
    {
        if (!ran_) {
            ADD_FAILURE() << "the window never showed";
        }
    }

private:
    std::function<void(Window&)> action_;
    QTimer timer_;
    bool ran_ = false;
};
