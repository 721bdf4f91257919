#pragma once

#include <QDialog>

/// A translucent black layer over a window while a pop-up page is open. The owner gives it the window's geometry.
class shadowDlg : public QDialog {
    Q_OBJECT

public:
    explicit shadowDlg(QWidget* parent = nullptr);

signals:
    /// A mouse button was released on the shade.
    void signalShadowClose();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
