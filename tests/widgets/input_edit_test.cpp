#include "widgets/input_edit.h"

#include "tests/support/platform/platform.h"
#include "tests/widgets/widget_test.h"
#include "widgets/builders.h"
#include "widgets/dynamic_code.h"
#include "widgets/extern_lab.h"
#include "widgets/input_dialogs.h"

#include <QClipboard>
#include <QSignalSpy>

using namespace test;
using InputEdit = WidgetTest;

namespace {

QPushButton* part(const KVNInputEdit& edit, const char* name) {
    return edit.findChild<QPushButton*>(name);
}

} // namespace

TEST_F(InputEdit, EachKindShowsItsOwnButtons) {
    const QStringList expected[] = {{"clearButton"}, {"clearButton", "eyeButton"},
                                    {"clearButton"}, {"clearButton", "getCodeButton"},
                                    {"spinButton"},  {"resetButton"}};
    QWidget form;
    form.setLayout(ui::column({ui::all(8), 8}));
    form.setStyleSheet(ui::inputStyle());
    for (int kind = 0; kind < std::ssize(expected); ++kind) {
        auto* edit = new KVNInputEdit;
        form.layout()->addWidget(edit);
        edit->setFixedSize(300, 40);
        edit->setText("13800000001");
        edit->setEditType(kind);
        QStringList shown;
        for (const QPushButton* button : edit->findChildren<QPushButton*>()) {
            if (!button->isHidden())
                shown << button->objectName();
        }
        EXPECT_EQ(shown.join(' '), expected[kind].join(' '));
    }
    form.findChild<KVNInputEdit*>()->setLeftIcon("+86");
    saveSnapshot(form, "input_edits");
}

TEST_F(InputEdit, APasswordCannotBeCopiedPastedOrBroughtBack) {
    KVNInputEdit edit;
    edit.setEditType(KVNInputEdit::Password);
    QTest::keyClicks(&edit, "secret");
    EXPECT_NE(edit.displayText(), "secret");
    part(edit, "eyeButton")->click();
    EXPECT_EQ(edit.displayText(), "secret");

    QApplication::clipboard()->setText("outside");
    edit.selectAll();
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_Z})
        QTest::keyClick(&edit, key, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "secret");
    EXPECT_EQ(QApplication::clipboard()->text(), "outside");
    part(edit, "clearButton")->click();
    edit.undo();
    EXPECT_EQ(edit.text(), "");

    edit.setEditType(KVNInputEdit::Account);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    part(edit, "clearButton")->click();
    EXPECT_EQ(edit.text(), "");
    edit.undo();
    EXPECT_EQ(edit.text(), "outside");
}

TEST_F(InputEdit, CountsDownFromSixtyAfterACodeWasSent) {
    KVNInputEdit edit;
    edit.setEditType(KVNInputEdit::SmsCode);
    const QPushButton* button = part(edit, "getCodeButton");
    auto* timer = edit.findChild<QTimer*>({}, Qt::FindDirectChildrenOnly);
    std::vector<QString> seen;
    QObject::connect(timer, &QTimer::timeout, &edit, [&] {
        seen.push_back(button->text());
        EXPECT_EQ(button->isEnabled(), seen.size() > 60);
    });

    edit.Slot_get_verifycode_end(false);
    EXPECT_FALSE(timer->isActive());
    edit.Slot_get_verifycode_end(true);
    EXPECT_EQ(timer->interval(), 1000);
    timer->setInterval(1);
    ASSERT_EVENTUALLY(!timer->isActive());
    ASSERT_EQ(seen.size(), 61u);
    EXPECT_EQ(seen[0], "60秒后重新发送");
    EXPECT_EQ(seen[59], "1秒后重新发送");
    EXPECT_EQ(seen[60], "获取验证码");
}

TEST_F(InputEdit, ThePictureCodeComesWithoutCookiesAndAClickRenewsIt) {
    Platform platform;
    platform.signIn();
    KVNReqImageCodeDialog dialog("13800000001");
    dynamicCode* code = dialog.edit()->dynamicCodeWidget();
    QSignalSpy pictures(code, &dynamicCode::signalShowCode);
    showAndWait(dialog);
    ASSERT_EVENTUALLY(pictures.size() == 1);
    EXPECT_FALSE(pictures[0][0].value<QPixmap>().isNull());
    EXPECT_FALSE(code->findChild<KVNExternLab*>()->isVisible());
    saveSnapshot(dialog, "picture_code_dialog");

    const sandbox::HttpRequest request = platform.http().requests(sandbox::SignIn::kPictureCode).at(0);
    EXPECT_EQ(request.body, R"({"smsType":"LOGIN","username":"13800000001"})");
    EXPECT_TRUE(request.cookies.empty());

    QTest::mouseClick(code, Qt::LeftButton);
    EXPECT_TRUE(code->findChild<KVNExternLab*>()->isVisible());
    ASSERT_EVENTUALLY(pictures.size() == 2);

    QSignalSpy confirmed(&dialog, &KVNReqImageCodeDialog::sigConfirmText);
    QTest::keyClicks(dialog.edit(), "4821");
    QTest::keyClick(dialog.edit(), Qt::Key_Return);
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed[0][0].toString(), "4821");
    EXPECT_FALSE(dialog.isVisible());
}
