#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

/// The captioned pictures that take turns at the left of the login window.
class KVNLoginCarouselWidget : public QWidget {
    Q_OBJECT

public:
    explicit KVNLoginCarouselWidget(QWidget* parent = nullptr);

    /// The first slide for an index that has none.
    void selectSlide(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLayout* makeIndicators();
    void slotAutoNext() { selectSlide(current_ + 1); }
    void slotIndexClicked(int index);

    QLabel* const title_;
    QLabel* const subtitle_;
    QList<QPushButton*> indicators_;
    /// Null for a slide that has none.
    QList<QPixmap> installed_;
    QTimer timer_{this};
    int current_ = 0;
};
