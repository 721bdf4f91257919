#pragma once

#include <QObject>

class QSocketNotifier;

namespace os {

/// Turns the signals by which a desktop session, at logout and shutdown, or a terminal asks a program to end (SIGTERM,
/// SIGHUP, SIGINT) into a Qt signal on the thread that made this object. A second one, of any of these kinds, ends
/// the process at once, as it would have without this object, for when the orderly end hangs. At most one at a time.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    void received(int number);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace os
