#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

// SIGTERM and SIGHUP become exitRequested() in the event loop, so the program ends as the Exit
// command ends it: the handler only writes a byte to a pipe the loop watches. A signal ignored
// when the program started (nohup) stays ignored. One at a time; the destructor puts the
// previous actions back.
//
// Caught from construction, delivered from start() on: the windows' start-up runs events of its
// own, and an exit in the middle of it would meet half-made windows.
class ExitSignals : public QObject
{
    Q_OBJECT

public:
    explicit ExitSignals(QObject* parent = nullptr);
    ~ExitSignals() override;
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    void start();

signals:
    void exitRequested();

private:
    void drain();

    std::array<int, 2> pipe_{-1, -1};
    std::array<struct sigaction, 2> previous_{};
    QSocketNotifier* notifier_ = nullptr;
};

// A write past the file-size limit then fails with "File too large", which the writer reports,
// instead of ending the program.
void IgnoreFileSizeSignal();
