#include "tests/widgets/widget_test.h"
#include "widgets/browser_titlebar.h"
#include "widgets/builders.h"
#include "widgets/custom_tool_tip.h"
#include "widgets/identity_switch_popup.h"
#include "widgets/quota_popups.h"

#include <QSignalSpy>

using namespace test;
using ::testing::Contains;
using ::testing::UnorderedElementsAre;

namespace {

/// The main window's bar with all its controls, at the right edge of the screen.
class Titlebar : public WidgetTest {
protected:
    Titlebar() {
        window.setPalette(QColor("#E4E6F5"));
        window.setLayout(ui::column({}, {bar}));
        window.setGeometry(1220, 100, 700, 36);
        bar->setUserGuideVisible(true);
        bar->setMessageBoxEntryVisible(true);
        bar->setQuotaAreaVisible(true);
        bar->setMyAreaVisible(true);
        showAndWait(window);
    }

    QWidget window{nullptr, Qt::FramelessWindowHint};
    KVNBrowserTitlebar* const bar = new KVNBrowserTitlebar(&window, true);
};

} // namespace

TEST_F(Titlebar, ShowsTheAccount) {
    EXPECT_THAT(textsOf(*bar), UnorderedElementsAre("--", "R", "个人版"));
    bar->setIdentity(1, "𠮷田");
    bar->setQuotaText("12,800");
    EXPECT_THAT(textsOf(*bar), UnorderedElementsAre("12,800", "𠮷", "企业版"));
    ASSERT_EVENTUALLY(bar->quotaArea()->width() > 70);

    bar->setIdentity(1, "王芳");
    bar->setMessageDotVisible(true);
    EXPECT_TRUE(showsColor(bar->grab(), ui::color::kError));
    saveSnapshot(window, "titlebar_account");
    bar->setMessageBoxEntryVisible(false);
    bar->setMessageBoxEntryVisible(true);
    EXPECT_FALSE(showsColor(bar->grab(), ui::color::kError));
}

TEST_F(Titlebar, APageTitleIsPlainAndDoesNotWidenTheWindow) {
    KVNBrowserTitlebar web(nullptr, false);
    web.pageTitle()->setText(QString("<h1>很长的标题</h1>").repeated(50));
    web.resize(700, 36);
    EXPECT_EQ(web.pageTitle()->textFormat(), Qt::PlainText);
    EXPECT_LT(web.minimumSizeHint().width(), 300);
    saveSnapshot(web, "titlebar_web");
}

TEST_F(Titlebar, TellsTheAvatarFromTheRestOfTheUserArea) {
    const QHoverEvent onAvatar(QEvent::HoverMove, {15, 15}, {});
    const QHoverEvent onText(QEvent::HoverMove, {40, 15}, {});
    const QEvent leave(QEvent::Leave);
    EXPECT_TRUE(bar->isAvatarHoverEvent(bar->myArea(), &onAvatar));
    EXPECT_FALSE(bar->isAvatarHoverEvent(bar->myArea(), &onText));
    EXPECT_TRUE(bar->isAvatarHoverEvent(bar->findChild<QLabel*>("label_avatar_letter_"), &leave));
    EXPECT_FALSE(bar->isAvatarHoverEvent(bar->identityTrigger(), &leave));
    EXPECT_FALSE(bar->isAvatarHoverEvent(nullptr, &leave));
    EXPECT_FALSE(bar->isAvatarHoverEvent(qApp, &leave));
    bar->setMyAreaVisible(false);
    EXPECT_FALSE(bar->isAvatarHoverEvent(bar->myArea(), &onAvatar));
}

TEST_F(Titlebar, TheIdentityPopupReportsLeftClicksAndShrinksToOneRow) {
    KVNIdentitySwitchPopup popup(&window);
    QSignalSpy enterprise(&popup, &KVNIdentitySwitchPopup::sigSelectEnterprise);
    popup.setAvatarText("王芳");
    popup.setEnterpriseSelected(true);
    window.move(600, 100);
    popup.popupBelow(bar->myArea(), &window);
    showAndWait(popup);
    saveSnapshot(popup, "identity_popup");
    EXPECT_FALSE(popup.findChild<QLabel*>("check_personal")->isVisible());
    EXPECT_TRUE(popup.findChild<QLabel*>("check_enterprise")->isVisible());

    auto* row = popup.findChild<QWidget*>("row_identity_enterprise");
    QTest::mouseClick(row, Qt::RightButton);
    clickAt(centerOf(row));
    ASSERT_EVENTUALLY(enterprise.size() == 1);

    const int height = popup.height();
    popup.setEnterpriseRowVisible(false);
    EXPECT_EQ(popup.height(), height - row->height() - 4);
}

TEST_F(Titlebar, ThePersonalQuotaPopupStaysOnScreenAndReportsItsActions) {
    KVNQuotaPackageDetailPopup popup(&window);
    QSignalSpy actions(&popup, &QuotaPopup::sigWalletActionClicked);
    popup.setMemberQuotaText("1,200");
    EXPECT_THAT(textsOf(popup), Contains("会员vu"));
    for (const auto& [button, type] : {std::pair{"升级", "recharge"}, {"查看使用情况 >", "detail"}}) {
        popup.popupAt(&window);
        EXPECT_EQ(popup.x(), 1919 - 400 - 8);
        saveSnapshot(popup, "quota_personal");
        buttonWithText(popup, button)->click();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.takeFirst()[0].toString(), type);
        EXPECT_FALSE(popup.isVisible());
    }
}

TEST_F(Titlebar, TheEnterpriseQuotaPopupExplainsItsPoints) {
    KVNEnterpriseQuotaDetailPopup popup(&window);
    popup.setQuotaText("98,000");
    popup.setQuotaTip("企业账户可用额度");
    popup.popupAt(bar->quotaArea());
    showAndWait(popup);
    saveSnapshot(popup, "quota_enterprise");

    pointAt(centerOf(popup.findChild<QLabel*>("quota_help_icon")));
    ASSERT_EVENTUALLY(KVNCustomToolTip::instance()->isVisible());
    EXPECT_EQ(KVNCustomToolTip::instance()->text(), "企业账户可用额度");
    pointAt(popup.mapToGlobal({60, 50}));
    ASSERT_TRUE(waitFor([] { return !KVNCustomToolTip::instance()->isVisible(); }, std::chrono::seconds(4)));
}
