#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <queue>

class QTimer;
class frmMessage;

// Answers the message windows that ShowMessage opens, in order, one queued answer each. Create
// it before the code that shows the messages; the destructor fails the test for every answer
// left unused (the message never appeared). A message still open 5 s after its answer ran is
// closed with OK and fails the test, so a wrong answer never hangs the run.
//
//     MessageAnswerer answers(Qt::Key_Escape);
//     EXPECT_EQ(ShowMessage(state, "Sure?", MessageButtons::ffYesNo), MessageNo);
//     EXPECT_EQ(answers.texts().at(0), "Sure?");
class MessageAnswerer : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(frmMessage& window)>;

    MessageAnswerer();
    explicit MessageAnswerer(Qt::Key key); // one message, answered by that key
    ~MessageAnswerer() override;

    // Queue answers: a key (Qt::Key_Return, Qt::Key_Escape, Qt::Key_Y ...), a click on a button
    // by its object name ("cmdOK", "cmdYes", "cmdNo"), or any action on the window.
    MessageAnswerer& key(Qt::Key key);
    MessageAnswerer& click(const QString& buttonName);
    MessageAnswerer& action(Action action);

    // The texts of lblMessage of the messages seen, in order.
    const QStringList& texts() const { return texts_; }
    int pending() const { return static_cast<int>(queue_.size()); }

private:
    void poll();

    std::queue<Action> queue_;
    QStringList texts_;
    QPointer<frmMessage> answered_;
    int waitedAfterAnswer_ = 0;
    QTimer* timer_;
};
