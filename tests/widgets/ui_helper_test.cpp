#include "widgets/ui_helper.h"

#include "os/desktop.h"
#include "tests/widgets/widget_test.h"
#include "widgets/builders.h"
#include "widgets/extern_lab.h"
#include "widgets/loading_view.h"
#include "widgets/round_animation_widget.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>

using namespace test;
using UiHelper = WidgetTest;

TEST_F(UiHelper, DrawsEveryGlyphOfTheIndexAndNothingForAnUnknownName) {
    const QJsonArray glyphs = QJsonDocument::fromJson(readFile(":/resource/iconfont/kvnicon.json"))["glyphs"].toArray();
    ASSERT_EQ(glyphs.size(), 110);
    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    for (const QJsonValue& glyph : glyphs) {
        const QString name = glyph["font_class"].toString();
        EXPECT_TRUE(showsColor(KVNUIHelper::instance()->iconPixmap(name, Qt::red, 48), Qt::red)) << qPrintable(name);
        grid->addWidget(ui::glyphLabel(name, Qt::black, 24), grid->count() / 22, grid->count() % 22);
    }
    saveSnapshot(sheet, "glyphs");
    EXPECT_FALSE(showsColor(KVNUIHelper::instance()->iconPixmap("no_such_glyph", Qt::red, 48), Qt::red));

    QLabel label;
    label.resize(20, 14);
    KVNUIHelper::instance()->setIconLabel(&label, "wallet_line", Qt::red);
    EXPECT_EQ(label.text(), QString(QChar(0xEA6E)));
    EXPECT_EQ(label.fontInfo().family(), "kvnicon");
    EXPECT_EQ(label.font().pixelSize(), 14);
}

TEST_F(UiHelper, EveryEmbeddedPictureLoads) {
    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    for (QDirIterator files(":/resource/images", QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QPixmap picture(files.next());
        EXPECT_FALSE(picture.isNull()) << qPrintable(files.filePath());
        grid->addWidget(ui::pictureLabel(picture, {32, 32}), grid->count() / 18, grid->count() % 18);
    }
    EXPECT_GT(grid->count(), 0);
    saveSnapshot(sheet, "pictures");
}

TEST_F(UiHelper, OpensPathsWithUrlSyntaxInThem) {
    std::vector<QUrl> opened;
    os::openUrl.replace([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const QString path = "/data/50%25 #1?.txt";
    KVNUIHelper::openLocalPath(path);
    KVNUIHelper::shellOpen(path);
    KVNUIHelper::shellOpen("https://example.test/a?b=1#c");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].toLocalFile(), path);
    EXPECT_EQ(opened[1].toLocalFile(), path);
    EXPECT_EQ(opened[2].toString(), "https://example.test/a?b=1#c");
}

TEST_F(UiHelper, FindsTheTaskbar) {
    const QRect screen(0, 0, 1920, 1080);
    const std::pair<QMargins, int> cases[] = {
        {{40, 0, 0, 0}, 1}, {{0, 40, 0, 0}, 2}, {{0, 0, 40, 0}, 3}, {{0, 40, 0, 40}, 4}, {{}, 5}};
    for (const auto& [taken, side] : cases)
        EXPECT_EQ(KVNUIHelper::taskbarSideOf(screen, screen - taken), side);
}

TEST_F(UiHelper, KeepsOneSpinnerThatTurnsOnlyWhileShown) {
    QWidget host;
    host.resize(200, 100);
    showAndWait(host);
    KVNUIHelper::showLoading(&host, true);
    saveSnapshot(host, "ring");
    host.resize(400, 300);
    KVNUIHelper::showLoading(&host, true, 10);

    const auto spinners = host.findChildren<KVNRoundAnimationWidget*>();
    ASSERT_EQ(spinners.size(), 1);
    EXPECT_EQ(spinners[0]->geometry(), QRect(176, 136, 48, 48));
    const QImage before = spinners[0]->grab().toImage();
    ASSERT_EVENTUALLY(spinners[0]->grab().toImage() != before);
    KVNUIHelper::showLoading(&host, false);
    EXPECT_FALSE(spinners[0]->findChild<QTimer*>()->isActive());
}

TEST_F(UiHelper, TheLoadingViewTurnsOnceStarted) {
    QWidget host;
    auto* view = new LoadingView(&host);
    view->setBackgroundColor(Qt::white);
    view->resize(160, 120);
    showAndWait(host);
    EXPECT_FALSE(view->isVisible());
    view->startLoading();
    ASSERT_EVENTUALLY(view->findChild<KVNExternLab*>()->getRotation() > 0);
    saveSnapshot(*view, "loading_view");
}
