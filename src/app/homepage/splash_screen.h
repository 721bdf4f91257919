#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;

/// Covers the main window while its page loads. It closes, and deletes itself, on `finish` or after eight seconds.
class KVNSplashScreen : public QWidget {
    Q_OBJECT

public:
    /// While an automatic sign-in is pending, the count waits for `restartProgress`.
    explicit KVNSplashScreen(QWidget* parent);

    /// The tip "loading" stands alone in the middle; any other shares the line with the percentage.
    void setTipText(const QString& text);
    void setPercentVisible(bool visible);
    void restartProgress();
    void finish();

    /// Runs to 96 in four seconds, and then creeps on by one a second.
    static int percentAfter(std::chrono::milliseconds elapsed);

signals:
    void sigHasShown();
    void sigPlayEnd();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void slotTimeout();
    void showPercent(int percent);
    void arrange();

    // From back to front.
    QWidget* const background_;
    QWidget* const bottomBand_;
    QWidget* const globeGlow_;
    QWidget* const globe_;
    QWidget* const fullWindow_;
    QWidget* const brand_;
    QLabel* const tip_;
    QLabel* const percent_;

    QTimer progressTimer_;
    QElapsedTimer sinceStart_;
};
