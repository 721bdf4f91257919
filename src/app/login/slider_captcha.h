#pragma once

#include <QDateTime>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>

class QLabel;
class QSlider;
class QStackedWidget;

/// The modal puzzle that comes before an SMS code: the user slides a piece into its gap, and the platform judges the
/// track. Its requests block the GUI thread. It deletes itself when it closes.
class sliderverify1 : public QDialog {
    Q_OBJECT

public:
    explicit sliderverify1(QWidget* parent = nullptr);

    /// Fetches a new puzzle. Until the first call there is none.
    void refreshCaptcha();

signals:
    void signalCaptPass(QString validateCode);
    void signalSliderClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setupPictureArea();
    void setupSliderArea();
    void setLook(const QString& handlePicture, const QString& fillColor);

    void requestCaptcha();
    void slotCapcha(const QJsonObject& answer);
    void applyCaptchaImages(const QJsonObject& captcha);

    void slotSliderPressed();
    void slotSliderValueChanged(int pos);
    void slotSliderRelease();
    void record(const char* type, int x);
    void verifyCaptcha(const QJsonObject& track);

    QStackedWidget* const pictureArea_;
    QStackedWidget* const sliderArea_;
    QLabel* const background_;
    QLabel* const piece_;
    QSlider* const slider_;
    QLabel* const hint_;

    /// What a track repeats of its puzzle: the identifier and the pictures' sizes.
    QJsonObject challenge_;
    QJsonArray track_;
    QDateTime shownTime_;
};
