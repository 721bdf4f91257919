#pragma once

#include <QTimer>

/// The wait between two SMS codes, counted down in seconds.
class Countdown : public QObject {
    Q_OBJECT

public:
    static constexpr int kBetweenCodes = 60;

    explicit Countdown(QObject* parent = nullptr);

    void start(int seconds = kBetweenCodes);
    int seconds() const { return seconds_; }
    bool isRunning() const { return seconds_ > 0; }
    /// For a button: `waiting` with the seconds as its %1 while they run, and otherwise `idle`.
    QString text(const QString& waiting, const QString& idle) const;

signals:
    void changed();

private:
    QTimer timer_{this};
    int seconds_ = 0;
};
