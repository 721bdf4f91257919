#include "tests/support/desktop.h"
#include "tests/support/test.h"
#include "widgets/check_button.h"
#include "widgets/topbar.h"
#include "widgets/ui_helper.h"

#include <QtTest/QSignalSpy>
#include <QtTest/qtestmouse.h>

namespace {

TEST(Topbar, ReportsWhichButtonWasClicked) {
    KVNUIHelper::instance()->loadIconFont();
    topbar bar;
    std::vector<int> clicks;
    QObject::connect(&bar, &topbar::signalBarType, [&](topbar::BtnType type) { clicks.push_back(type); });
    bar.show();
    for (const char* name : {"minimize_button_", "main_title_", "label_setting_", "close_button_"})
        QTest::mouseClick(bar.findChild<QWidget*>(name), Qt::LeftButton);
    EXPECT_THAT(clicks, testing::ElementsAre(0, 3, 1));
    test::saveSnapshot(bar, "topbar");
}

TEST(CheckButton, TogglesOnceAfterAClickThatDidNotMove) {
    XCheckButton button;
    const QSignalSpy changes(&button, &XCheckButton::SigStateChange);
    button.setChecked(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, {5, 5});
    QTest::mouseClick(&button, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(button.isChecked());
    ASSERT_EVENTUALLY(button.isChecked());
    test::saveSnapshot(button, "check-button");

    QTest::mousePress(&button, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {6, 5});
    EXPECT_FALSE(test::waitFor([&] { return !button.isChecked(); }, std::chrono::milliseconds(400)));
    button.setChecked(false);
    ASSERT_EVENTUALLY(!button.isChecked());
    EXPECT_EQ(changes.size(), 2);
}

} // namespace
