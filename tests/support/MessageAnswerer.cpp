/*
 * Answers modal messages from a timer, which keeps firing inside the event loop of the open
 * message while the test itself is blocked. Each poll looks at the active modal window, records a
 * new message and runs the next queued answer on it.
 */
#include "tests/support/MessageAnswerer.h"

#include "widgets/LabelButton.h"
#include "widgets/frmMessage.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int PollMs = 10;
constexpr int PatienceMs = 5000;

} // namespace

MessageAnswerer::MessageAnswerer() : timer_(new QTimer(this))
{
    connect(timer_, &QTimer::timeout, this, &MessageAnswerer::poll);
    timer_->start(PollMs);
}

MessageAnswerer::MessageAnswerer(Qt::Key key) : MessageAnswerer()
{
    this->key(key);
}

MessageAnswerer::~MessageAnswerer()
{
    if (!queue_.empty()) {
        ADD_FAILURE() << queue_.size() << " expected message window(s) never appeared";
    }
}

MessageAnswerer& MessageAnswerer::key(Qt::Key key)
{
    return action([key](frmMessage& window) { QTest::keyClick(&window, key); });
}

MessageAnswerer& MessageAnswerer::click(const QString& buttonName)
{
    return action([buttonName](frmMessage& window) {
        auto* button = window.findChild<LabelButton*>(buttonName);
        // If the button is missing, the message stays open until the patience limit closes it.
        ASSERT_NE(button, nullptr) << buttonName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    });
}

MessageAnswerer& MessageAnswerer::action(Action action)
{
    queue_.push(std::move(action));
    return *this;
}

void MessageAnswerer::poll()
{
    auto* window = qobject_cast<frmMessage*>(QApplication::activeModalWidget());
    if (!window || !window->isVisible()) {
        return;
    }
    // answered_ clears itself when its window is deleted, so a later message at the same address
    // is not mistaken for this one. At 10 ms a poll, the limit is reached after 500 polls.
    if (window == answered_) {
        waitedAfterAnswer_ += PollMs;
        if (waitedAfterAnswer_ >= PatienceMs) {
            ADD_FAILURE() << "message still open after its answer: "
                          << window->messageText().toStdString();
            window->done(0);
        }
        return;
    }
    texts_.append(window->messageText());
    if (queue_.empty()) {
        ADD_FAILURE() << "unexpected message: " << window->messageText().toStdString();
        window->done(0);
        return;
    }
    // The answer leaves the queue and the window is marked before it runs: an answer that opens
    // another message causes polls during the call, and these must find the following answer.
    const Action next = std::move(queue_.front());
    queue_.pop();
    answered_ = window;
    waitedAfterAnswer_ = 0;
    next(*window);
}
