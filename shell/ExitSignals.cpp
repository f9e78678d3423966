/*
 * Turns a termination signal into a Qt signal through a pipe: the handler's byte makes the read
 * end readable, the notifier wakes the event loop, and drain() empties the pipe before it
 * announces the exit. A signal that comes before start() waits in the pipe until the notifier is
 * enabled.
 */
#include "shell/ExitSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 2> ExitingSignals{SIGTERM, SIGHUP};

// Read by the handler, so a plain int the handler can read at any moment.
volatile sig_atomic_t writeEnd = -1;

extern "C" void RequestExit(int)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent)
{
    if (::pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    // Set before the handlers are installed, so that they find a real descriptor.
    writeEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::drain);

    struct sigaction request
    {
    };
    request.sa_handler = RequestExit;
    request.sa_flags = SA_RESTART;
    ::sigemptyset(&request.sa_mask);
    for (std::size_t i = 0; i < ExitingSignals.size(); ++i) {
        ::sigaction(ExitingSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler != SIG_IGN) {
            ::sigaction(ExitingSignals[i], &request, nullptr);
        }
    }
}

ExitSignals::~ExitSignals()
{
    if (!notifier_) {
        return;
    }
    // The old actions return before the pipe closes, or a late signal would write to a closed
    // descriptor.
    for (std::size_t i = 0; i < ExitingSignals.size(); ++i) {
        ::sigaction(ExitingSignals[i], &previous_[i], nullptr);
    }
    writeEnd = -1;
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void ExitSignals::start()
{
    if (notifier_) {
        notifier_->setEnabled(true);
    }
}

void ExitSignals::drain()
{
    char bytes[16];
    // Several waiting bytes become one exitRequested(); the non-blocking read ends the loop once
    // the pipe is empty.
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    emit exitRequested();
}

void IgnoreFileSizeSignal()
{
    ::signal(SIGXFSZ, SIG_IGN);
}
