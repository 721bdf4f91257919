#pragma once

#include <QObject>

/// Looks, off the GUI thread, for a TCP port that can be listened on. It may be deleted during the search.
class KVNListenPortChecker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Tries this port and the twenty after it.
    void checkPort(int startPort);

signals:
    /// Once for each search. A failure names the start port.
    void sigSuggestedPort(bool succeed, int port);

private:
    void report(int startPort, int freePort);
};
