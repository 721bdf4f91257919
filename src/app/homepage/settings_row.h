#pragma once

#include "widgets/builders.h"

/// One line of the settings: an icon, a title, and whatever follows them. A clickable one lights up under the cursor.
class SettingsRow : public QWidget {
    Q_OBJECT

public:
    /// Without a glyph name the icon's place stays empty.
    SettingsRow(const QString& objectName, const QString& glyph, const QString& title,
                std::initializer_list<ui::Item> rest = {ui::Stretch{}});

    /// The arrow at the end of a row that leads somewhere else.
    static QLabel* arrow();

    void setClickable(bool clickable);

signals:
    /// On the press, and only while the row is clickable.
    void clicked();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    QLabel* const title_;
    bool clickable_ = false;
};
