#pragma once

#include "base/singleton.h"

#include <QTimer>

#include <atomic>

/// Polls the machine's connectivity and signals when it changes.
class NetworkManager : public QObject, public KVNS::Singleton<NetworkManager> {
    Q_OBJECT

public:
    NetworkManager();

    void start();
    void setServerHost(const std::string& host);
    /// The last result; true before the first. Any thread may ask.
    bool isOnline() const { return lastOnline_; }

    void onNetWorkState(bool isOnline);
    /// Records a result that was found some other way, and postpones the next check.
    void onLookupHost(bool online);

signals:
    /// The connectivity has changed. The first result is no change.
    void onlineState(bool isOnline);
    /// Each check's result, from a worker.
    void netWorkState(bool isOnline);

private:
    void check();

    QTimer timer_{this};
    QString serverHost_;
    bool enabled_ = false;
    bool hasState_ = false;
    std::atomic<bool> lastOnline_ = true;
};
