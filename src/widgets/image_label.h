#pragma once

#include <QLabel>

/// A transparent label that scales its picture. An invalid size leaves its size free.
class imageLabel : public QLabel {
public:
    explicit imageLabel(const QSize& size = {}, QWidget* parent = nullptr) : QLabel(parent) {
        setScaledContents(true);
        setStyleSheet("QLabel { background: transparent; border: none; }");
        if (size.isValid())
            setFixedSize(size);
    }
};
