#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalSocket;

// One program per per-user data folder. The first start holds a lock and listens on a socket of
// the user's private runtime folder, both named after a hash of the data folder; a later start
// hands its command line over to it and ends. Without a runtime folder every start runs alone.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    SingleInstance(const QString& dataFolder, const QString& runtimeFolder,
                   QObject* parent = nullptr);

    // True when a running program took the command line: module, the file named on it (relative
    // to the current folder) or an empty text. False when this start is the first, or when the
    // running one would not answer: this process then goes on as a program of its own.
    bool handOver(const QString& module);
    // Takes later starts' command lines from now on; false unless handOver found no other
    // program (or when the socket cannot be made). Later starts wait for it a few seconds.
    bool listen();

signals:
    // A later start named no module: the program is to come to the front.
    void activationRequested();
    // A later start named this module (an absolute path): the program is to come to the front
    // and open it.
    void moduleHandedOver(const QString& path);

private:
    void takeConnections();
    void readHandOver(QLocalSocket* socket);

    QString serverName_;
    QLockFile lock_;
    QLocalServer server_;
};
