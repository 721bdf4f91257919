#pragma once

#include <QWidget>

/// A panel with a turning picture, to lay over something that is still loading. It starts hidden.
class LoadingView : public QWidget {
    Q_OBJECT

public:
    explicit LoadingView(QWidget* parent = nullptr);

    void startLoading() { show(); }
    void stopLoading() { hide(); }
    void setBackgroundColor(const QColor& color);
};
