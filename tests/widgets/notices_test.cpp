#include "base/shell_actions.h"
#include "tests/widgets/widget_test.h"
#include "widgets/common_msgbox.h"
#include "widgets/custom_tool_tip.h"
#include "widgets/error_tips.h"
#include "widgets/progress_dialog.h"
#include "widgets/shadow_dialog.h"
#include "widgets/system_toast_window.h"
#include "widgets/toast_message.h"
#include "widgets/top_tool_tip.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>

#include <thread>

using namespace test;
using ::testing::ElementsAre;
using Notices = WidgetTest;
using Toast = KVNSystemToastWindow;

TEST_F(Notices, ToastsFromAWorkerReplaceEachOtherAndExpire) {
    Toast::showToast("dropped", "", "");
    EXPECT_EQ(topLevel<Toast>(), nullptr);

    std::thread([] {
        Toast::setToastEnabled(true);
        Toast::showToast(QString(200, u'长'), "定时任务已完成，点击查看结果", "");
    }).join();
    ASSERT_EVENTUALLY(topLevel<Toast>());
    Toast* toast = topLevel<Toast>();
    EXPECT_EQ(toast->geometry(), QRect(1919 - 460 - 16, 16, 460, 92));
    EXPECT_TRUE(textsOf(*toast)[0].endsWith("…"));
    saveSnapshot(*toast, "system_toast");

    ASSERT_EVENTUALLY(toast->findChild<QTimer*>()->remainingTime() < 4000);
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    std::thread([] { Toast::showToast("<b>second</b>", "text", ""); }).join();
    ASSERT_EVENTUALLY(textsOf(*toast)[0] == "<b>second</b>");
    EXPECT_EQ(toast->findChild<QLabel*>("titleLabel")->textFormat(), Qt::PlainText);
    ASSERT_EVENTUALLY(!toast->isVisible());
    EXPECT_GT(sinceSecond.elapsed(), 4500);
}

TEST_F(Notices, AToastOpensItsLinkAndGoesWhenSwitchedOff) {
    struct Shell : ShellActions {
        void openLinkInMainWindow(const QString& link) override { links.push_back(link); }
        std::vector<QString> links;
    } shell;
    ShellActions::install(&shell);
    Toast::setToastEnabled(true);
    for (const char* link : {"", "/tasks/7"}) {
        Toast::showToast("title", "text", link);
        buttonWithText(*topLevel<Toast>(), "查看")->click();
        EXPECT_FALSE(topLevel<Toast>()->isVisible());
    }
    ShellActions::install(nullptr);
    EXPECT_THAT(shell.links, ElementsAre("/tasks/7"));

    Toast::showToast("title", "text", "");
    Toast::setToastEnabled(false);
    EXPECT_FALSE(topLevel<Toast>()->isVisible());
}

TEST_F(Notices, TheMessageBoxTellsWhichButtonClosedIt) {
    QWidget window;
    window.setGeometry(200, 200, 800, 600);
    auto* inner = new QWidget(&window);
    showAndWait(window);
    const auto answerWith = [&](const QString& button, const QString& message) {
        QTimer::singleShot(0, &window, [&] {
            QWidget* box = QApplication::activeModalWidget();
            EXPECT_EQ(box->parentWidget(), &window);
            saveSnapshot(*box, "msgbox_" + QString::number(message.size()));
            buttonWithText(*box, button)->click();
        });
        return KVNCommonMsgboxWidget::showMessage(inner, "提示", message);
    };
    EXPECT_EQ(answerWith("确定", "您的账号已在其他设备登录"), QMessageBox::Yes);
    EXPECT_EQ(answerWith("取消", QString("这是一条很长的消息。").repeated(10)), QMessageBox::Cancel);
}

TEST_F(Notices, TheMessageBoxOutlastsItsOwner) {
    auto window = std::make_unique<QWidget>();
    QTimer::singleShot(0, qApp, [&] { window.reset(); });
    EXPECT_EQ(KVNCommonMsgboxWidget::showMessage(window.get(), "title", "text"), QMessageBox::Cancel);
}

TEST_F(Notices, AnErrorTipFitsItsTextAndHidesOrCloses) {
    QWidget panel;
    panel.resize(400, 100);
    showAndWait(panel);
    const QPointer tip = new KVNErrorTips(&panel);
    tip->showTips(true, "密码重置成功");
    EXPECT_EQ(tip->geometry(), QRect((400 - 126) / 2, 4, 6 * 12 + 54, 30));
    saveSnapshot(*tip, "tip_success");
    EXPECT_EQ(tip->setTips(false, QString(40, u'错')), 360);
    EXPECT_TRUE(textsOf(*tip)[0].endsWith("…"));
    saveSnapshot(*tip, "tip_error");

    tip->startHideTimer(1, false);
    ASSERT_EVENTUALLY(tip->isHidden());
    tip->show();
    tip->startHideTimer(1, true);
    ASSERT_EVENTUALLY(!tip);
}

TEST_F(Notices, AClickClosesTheDarkToastAndIsReportedByTheShade) {
    QWidget window;
    window.setGeometry(200, 200, 800, 600);
    showAndWait(window);
    const QPointer toast = new KVNToastMessage(&window);
    toast->setText("切换失败");
    showAndWait(*toast);
    saveSnapshot(*toast, "toast_message");
    EXPECT_LT((centerOf(toast) - centerOf(&window)).manhattanLength(), 60);
    clickAt(centerOf(toast));
    ASSERT_EVENTUALLY(!toast);

    shadowDlg shade(&window);
    QSignalSpy closes(&shade, &shadowDlg::signalShadowClose);
    shade.setGeometry(window.geometry());
    showAndWait(shade);
    EXPECT_EQ(shade.grab().toImage().pixelColor(5, 5).alpha(), 115);
    clickAt(centerOf(&shade));
    ASSERT_EVENTUALLY(closes.size() == 1);
}

TEST_F(Notices, TheToolTipStaysOnTheScreen) {
    const KVNCustomToolTip* tip = KVNCustomToolTip::instance();
    KVNCustomToolTip::showText({100, 100}, QString("会员积分为企业账户可用额度。").repeated(3));
    EXPECT_EQ(tip->pos(), QPoint(116, 116));
    saveSnapshot(*KVNCustomToolTip::instance(), "tool_tip");
    KVNCustomToolTip::showText({1910, 1070}, "关闭");
    EXPECT_EQ(tip->pos(), QPoint(1906 - tip->width(), 1066 - tip->height()));
    KVNCustomToolTip::showText({}, "");
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(Notices, TheSuccessTipHidesItself) {
    TopToolTip* tip = TopToolTip::instance();
    tip->showTip("已添加到剪贴板", {300, 300});
    EXPECT_TRUE(tip->isVisible());
    saveSnapshot(*tip, "top_tool_tip");
    ASSERT_EVENTUALLY(!tip->isVisible());
}

TEST_F(Notices, TheProgressBarChangesColour) {
    KVNProgressDialog dialog;
    dialog.setText("正在更新资源");
    dialog.setValue(60);
    saveSnapshot(dialog, "progress");
    EXPECT_TRUE(showsColor(dialog.grab(), "#4CAF50"));
    dialog.setBarColor("#F44336");
    EXPECT_TRUE(showsColor(dialog.grab(), "#F44336"));
}
