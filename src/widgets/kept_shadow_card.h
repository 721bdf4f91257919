#pragma once

#include <QImage>
#include <QMargins>
#include <QObject>

class QWidget;

/// Paints a window's card and its drop shadow under the window's contents, from an image that is made once from the
/// card as the shadow of `KVNUIHelper::setShadowEffect` draws it. That shadow blurs its widget again at every paint,
/// and on the card itself it repaints all that the card holds whenever any of it changes.
class KeptShadowCard : public QObject {
public:
    /// `card` is an empty styled box that serves only to make the image: it stays hidden.
    KeptShadowCard(QWidget* window, QWidget* card, const QMargins& margins, int blurRadius);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keep();

    QWidget* const window_;
    QWidget* const card_;
    const QMargins margins_;
    const int blurRadius_;
    /// The card at its place in the window, with its shadow round it.
    QImage kept_;
};
