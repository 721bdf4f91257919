#pragma once

#include <QMap>
#include <QWidget>

class QLabel;

/// The small bar across the top of the login window: logo, name, minimise, settings and close.
class topbar : public QWidget {
    Q_OBJECT

public:
    enum BtnType { Minimize = 0, Close = 1, Settings = 3 };
    Q_ENUM(BtnType)

    explicit topbar(QWidget* parent = nullptr);

    /// Those that must keep their clicks when the bar is a window's caption.
    QList<QWidget*> buttons() const;
    void setIconHidden(bool hidden);
    void setTitleHidden(bool hidden);

signals:
    void signalBarType(topbar::BtnType type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addButton(BtnType type, const char* objectName, const char* glyph);

    QLabel* const icon_;
    QLabel* const title_;
    QMap<BtnType, QWidget*> buttons_;
};
