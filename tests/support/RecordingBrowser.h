#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A stand-in browser: a small script that records the arguments of every start. It sets
// $BROWSER to itself while it lives, so FindBrowser finds it; path() is what FindBrowser
// returns.
class RecordingBrowser
{
public:
    RecordingBrowser();
    ~RecordingBrowser(); // restores $BROWSER

    QString path() const;

    // The arguments of every start so far, oldest first. Starts in quick succession may be
    // recorded in either order: wait for each before the next.
    QList<QStringList> launches() const;

    // Waits (up to 5 s) until count starts were recorded; false if they never came.
    bool waitForLaunches(int count) const;

private:
    QTemporaryDir dir_;
    QByteArray previousBrowser_;
    bool hadBrowser_;
};
