#pragma once

#include <QWidget>

class IdentityRowWidget;

/// Lists the personal and the enterprise edition below the title bar, and reports a click on either.
class KVNIdentitySwitchPopup : public QWidget {
    Q_OBJECT

public:
    explicit KVNIdentitySwitchPopup(QWidget* parent = nullptr);

    /// Both rows show the name's first letter.
    void setAvatarText(const QString& name);
    void setEnterpriseSelected(bool enterprise);
    void setEnterpriseRowVisible(bool visible);
    /// Below the anchor, at the window's right edge.
    void popupBelow(QWidget* anchor, QWidget* window);

signals:
    void sigSelectPersonal();
    void sigSelectEnterprise();

private:
    IdentityRowWidget* const personalRow_;
    IdentityRowWidget* const enterpriseRow_;
};
