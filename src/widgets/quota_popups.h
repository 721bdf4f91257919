#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

/// What the account's points are called in this edition.
QString quotaPointsName();

/// What the two quota pop-ups below the title bar share: the plan as a title, the member points, and a link to the
/// usage details. They hold no data; the main window fills them.
class QuotaPopup : public QWidget {
    Q_OBJECT

public:
    void setTitle(const QString& title);
    /// Below the anchor, their right edges in line.
    void popupAt(QWidget* anchor);

signals:
    /// "recharge" or "detail". The pop-up closes after it.
    void sigWalletActionClicked(QString type);

protected:
    explicit QuotaPopup(QWidget* parent);

    /// Lays out the card. `headerButton` may be null.
    void setupUi(const QString& panelName, QPushButton* headerButton, QLayout* rows);
    QPushButton* actionButton(const QString& text, const QString& style, const QString& type);

    QLabel* const memberValue_;
    QPushButton* const detailButton_;

private:
    QLabel* const title_;
};

/// The quota of a personal account, which can be upgraded and can have points of its own besides those of its plan.
class KVNQuotaPackageDetailPopup : public QuotaPopup {
    Q_OBJECT

public:
    explicit KVNQuotaPackageDetailPopup(QWidget* parent = nullptr);

    void setMemberQuotaText(const QString& text);
    void setPackageQuotaText(const QString& text);

private:
    QLabel* const packageValue_;
};

/// The quota of an enterprise account, with a help icon that explains it.
class KVNEnterpriseQuotaDetailPopup : public QuotaPopup {
    Q_OBJECT

public:
    explicit KVNEnterpriseQuotaDetailPopup(QWidget* parent = nullptr);

    void setQuotaText(const QString& text);
    void setQuotaTip(const QString& tip);
    void hideDetailButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* const helpIcon_;
};
