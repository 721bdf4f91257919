#include "net/http/api_request.h"
#include "tests/support/platform/platform.h"
#include "tests/widgets/widget_test.h"
#include "widgets/agent_dock_widget.h"
#include "widgets/floating_widgets.h"

#include <QDir>
#include <QJsonDocument>
#include <QSignalSpy>

#include <latch>

using namespace test;
using sandbox::Assistants;

namespace {

constexpr char kButler[] = "preset-default-butler";

/// A later day is a more recent update.
void addAgent(const QString& id, int day, bool pinned = true) {
    const QJsonObject profile{{"id", id},
                              {"name", id},
                              {"pin", pinned},
                              {"updatedAt", QDate(2020, 1, day).toString(Qt::ISODate) + "T08:00:00Z"}};
    writeFile(QDir::homePath() + "/.fennix/data/agents/" + id + "/profile.json", QJsonDocument(profile).toJson());
}

QString idsOf(const KVNAgentDockWidget& dock) {
    QStringList ids;
    for (const AgentDockEntry& agent : dock.agents())
        ids << agent.id;
    return ids.join(' ');
}

int pendingRequests(const KVNAgentDockWidget& dock) {
    return dock.findChildren<KVNCommonApiRequest*>().size();
}

class AgentDock : public WidgetTest {
protected:
    AgentDock() { platform.signIn(); }

    Platform platform;
};

using FloatingButton = WidgetTest;

} // namespace

TEST_F(AgentDock, ShowsTheLatestFiveOfSevenAndThenThoseTheServerKnows) {
    for (int day = 1; day <= 6; ++day)
        addAgent("a" + QString::number(day), day);
    addAgent(kButler, 7);
    addAgent("unpinned", 8, false);
    writeFile(QDir::homePath() + "/.fennix/data/agents/broken/profile.json", "{");
    platform.assistants().publish("a5", "#123456");

    KVNAgentDockWidget dock;
    EXPECT_EQ(idsOf(dock), "preset-default-butler a6 a5 a4 a3");
    EXPECT_EQ(dock.geometry(), QRect(1919 - 40 - 24, 1079 - 240 - 40, 40, 240));
    QSet<QString> pictures;
    for (const AgentDockEntry& agent : dock.agents())
        pictures << agent.iconPath;
    EXPECT_EQ(pictures.size(), 5);
    saveSnapshot(dock, "dock");

    ASSERT_EVENTUALLY(showsColor(dock.grab(), "#123456"));
    EXPECT_EQ(idsOf(dock), "preset-default-butler a5");
    ASSERT_EVENTUALLY(dock.geometry() == QRect(1919 - 40 - 24, 1079 - 90 - 40, 40, 90));
}

TEST_F(AgentDock, AppearsWithItsFirstAgentAndTellsADragFromAClick) {
    KVNAgentDockWidget dock;
    EXPECT_EQ(dock.height(), 0);
    addAgent(kButler, 1);
    dock.refreshAgents();
    ASSERT_EVENTUALLY(pendingRequests(dock) == 0);
    showAndWait(dock);
    // The window manager may still be placing it, and a drag from where Qt believes it to be would then miss it.
    ASSERT_EVENTUALLY(test::windowGeometry(QString::number(dock.winId())) == dock.geometry());
    QSignalSpy clicks(&dock, &KVNAgentDockWidget::sigAgentClicked);
    const QPoint start = dock.pos();

    dragBy(centerOf(&dock), {-6, 0});
    ASSERT_EVENTUALLY(dock.pos() == start - QPoint(6, 0));
    dragBy(centerOf(&dock) + QPoint(0, 10), {3, 0});
    ASSERT_EVENTUALLY(clicks.size() == 1);
    EXPECT_EQ(clicks[0], QVariantList({kButler, QRect(start - QPoint(6, 0), QSize(40, 40))}));
}

TEST_F(AgentDock, KeepsItsListAfterAStaleOrFailedAnswer) {
    addAgent("mine", 1);
    std::latch secondAnswered(1);
    std::atomic<int> arrived = 0;
    platform.http().intercept(Assistants::kPage, [&](const auto&, const auto& proceed) {
        if (++arrived > 1)
            return sandbox::HttpResponse::failure(500, "no");
        secondAnswered.wait();
        return proceed();
    });
    KVNAgentDockWidget dock;
    EXPECT_EVENTUALLY(arrived == 1);
    dock.refreshAgents();
    EXPECT_EVENTUALLY(pendingRequests(dock) == 1);
    secondAnswered.count_down();
    ASSERT_EVENTUALLY(pendingRequests(dock) == 0);
    EXPECT_EQ(idsOf(dock), "mine");
}

TEST_F(FloatingButton, DocksAfterADragAndShowsItsMenuUnderThePointer) {
    KVNFloatingWidget button(QPixmap(":/resource/images/logo.svg"));
    auto* menu = new KVNHoveringMenuWidget({"打开", "退出"}, &button);
    QSignalSpy chosen(menu, &KVNHoveringMenuWidget::sigClicked);
    button.move(1500, 500);
    showAndWait(button);
    dragBy(centerOf(&button), {-1300, 0});
    ASSERT_EVENTUALLY(button.pos() == QPoint(10, 500));

    button.setHoverWidget(menu);
    pointAt(centerOf(&button));
    ASSERT_EVENTUALLY(menu->isVisible());
    showAndWait(*menu);
    saveSnapshot(*menu, "hover_menu");
    clickAt(centerOf(buttonWithText(*menu, "退出")));
    ASSERT_EVENTUALLY(chosen.size() == 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);
    pointAt({900, 900});
    ASSERT_EVENTUALLY(!menu->isVisible());
}
