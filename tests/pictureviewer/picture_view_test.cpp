#include "base/digest.h"
#include "business/message/message_biz.h"
#include "business/records/message.h"
#include "os/file_dialogs.h"
#include "pictureviewer/picture_area.h"
#include "pictureviewer/picture_view.h"
#include "tests/support/desktop.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace {

constexpr char kChatId[] = "u20003";

/// 1 x 1, in two frames: red, then blue.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ff00000000ff21ff0b4e45545343415045322e30030100000021f90400050000002c0000000001000100"
    "00020244010021f90400050000002c00000000010001000002024c01003b");

/// Pictures are told apart by their width.
QByteArray pngOfWidth(int width) {
    QImage image(width, 200, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(width % 360, 160, 220));
    QBuffer buffer;
    image.save(&buffer, "png");
    return buffer.data();
}

class PictureViewer : public testing::Test {
protected:
    /// The colleague has sent five pictures, 301 to 305 pixels wide.
    PictureViewer() {
        for (int width = 301; width <= 305; ++width) {
            const nlohmann::json details{{"url", serve(width)}, {"fileName", "../a.b.jpg"}};
            const auto world = platform.world();
            const KVNS::ChatMsgBody body{
                .type = KVNS::ContentType::kImage, .extdata = details.dump(), .userName = "王磊"};
            sandbox::Chat& chat = world->singleChat(sandbox::kEmployee, sandbox::kColleague);
            ids.push_back(world->store(chat, {.fromId = sandbox::kColleague, .content = Lorq::pack(body)}).id);
        }
        CIMMessageBiz::instance();
        platform.signIn();
        EXPECT_EVENTUALLY(CIMMessageBiz::instance()->GetChatMediaMessages(kChatId).size() == ids.size());
    }

    std::string serve(int width) { return serve(std::to_string(width), pngOfWidth(width)); }
    std::string serve(const std::string& name, const QByteArray& bytes) {
        platform.http().route("/pictures/" + name, sandbox::HttpResponse{.body = bytes.toStdString()});
        return platform.http().url("/pictures/" + name + "?v=1");
    }

    static QWidget& view() { return *KVNQWidgetAssistant::findByKey("KVNShowChatChatPictureView")->widget(); }
    static PictureArea& area() { return *view().findChild<PictureArea*>(); }
    static QWidget& part(const char* name) { return *view().findChild<QWidget*>(name); }
    static void click(const char* name) { qobject_cast<QAbstractButton*>(&part(name))->click(); }
    static int shownWidth() { return area().shownImage().width(); }
    static void copy() {
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, {});
        QApplication::sendEvent(&view(), &rightClick);
        view().findChild<QMenu*>()->actions().first()->trigger();
    }

    test::Platform platform;
    std::vector<int64_t> ids;
};

TEST_F(PictureViewer, OpensOnOnePictureAndZoomsTurnsAndSteps) {
    openChatPictureViewer(kChatId, ids[2], {});
    ASSERT_EVENTUALLY(shownWidth() == 303);
    const auto requests = platform.http().requests("/pictures/*");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameter("imageSizeType"), "2");
    EXPECT_EQ(part("picture").size(), QSize(303, 200));

    click("zoom-in");
    EXPECT_EQ(part("picture").size(), QSize(364, 240));
    for (int time = 0; time < 20; ++time)
        click("zoom-in");
    EXPECT_EQ(part("picture").size(), QSize(3030, 2000));
    click("refresh");
    EXPECT_EQ(area().shownImage().size(), QSize(200, 303));

    // The step buttons follow the pointer's moves within the window. A pointer that is already in place when the
    // window comes moves no more, and the window manager may still move the window after it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view(), test::kPatience.count()));
    const auto pointNearRightEdge = [] {
        const QPoint point = area().mapToGlobal({area().width() - 100, 100});
        test::xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
    };
    ASSERT_EVENTUALLY((pointNearRightEdge(), part("right").isVisible()));
    EXPECT_FALSE(part("left").isVisible());
    click("right");
    ASSERT_EVENTUALLY(shownWidth() == 304);
    test::saveSnapshot(view(), "picture-viewer");
    click("refresh");
    EXPECT_EQ(area().shownImage().size(), QSize(200, 304));

    view().close();
    openChatPictureViewer(kChatId, 12345, {});
    EXPECT_EVENTUALLY(shownWidth() == 305);
}

TEST_F(PictureViewer, SavesTheServedBytesAndCopiesAPictureThatCameInTheBackground) {
    os::FileDialog asked;
    os::runFileDialog.replace([&](const os::FileDialog& dialog) {
        asked = dialog;
        return QStringList{test::scratchPath("saved")};
    });
    openChatPictureViewer(kChatId, ids[0], {});
    ASSERT_EVENTUALLY(shownWidth() == 301);
    click("refresh");
    click("download");
    EXPECT_EQ(test::readFile(test::scratchPath("saved")), pngOfWidth(301));
    EXPECT_FALSE(asked.start.contains(".."));
    EXPECT_EQ(asked.filter, "Images (*.jpg)");

    // More than the cache holds, and an index that is none of them.
    QStringList urls;
    for (int width = 401; width <= 415; ++width)
        urls += QString::fromStdString(serve(width));
    openPictureListViewer(99, urls.join(','), {});
    ASSERT_EVENTUALLY(shownWidth() == 401);
    click("right");
    ASSERT_EVENTUALLY(shownWidth() == 402);
    copy();
    EXPECT_EQ(QApplication::clipboard()->image().width(), 402);
    EXPECT_EQ(test::readFile(QApplication::clipboard()->mimeData()->urls().value(0).toLocalFile()), pngOfWidth(402));
}

TEST_F(PictureViewer, CopiesAPictureThatTheRestOfItsListHasPushedOutOfTheCache) {
    QStringList later;
    for (int width = 402; width <= 415; ++width)
        later += QString::fromStdString(serve(width));
    openPictureListViewer(0, test::writeFile(test::scratchPath("first.png"), pngOfWidth(401)) + ',' + later.join(','),
                          {});

    // It waits for the same downloads, and hears of each after the viewer.
    PictureCache witness;
    int arrived = 0;
    QObject::connect(&witness, &PictureCache::pictureFinished, [&] { ++arrived; });
    for (const QString& url : later)
        witness.requestPicture(url, hashHexUtf8(url, QCryptographicHash::Md5));
    ASSERT_EVENTUALLY(shownWidth() == 401 && arrived == later.size());
    copy();
    EXPECT_EQ(QApplication::clipboard()->image().width(), 401);
}

TEST_F(PictureViewer, ShowsThePlaceholderWhenThereIsNoPictureAtAll) {
    openChatPictureViewer("u99999", 1, {});
    EXPECT_EVENTUALLY(!area().isLoading());
    openPictureListViewer(0, ",", {});
    EXPECT_EVENTUALLY(!area().isLoading());
}

TEST_F(PictureViewer, PlaysAGif) {
    openSinglePictureViewer(QString::fromStdString(serve("gif", kGif)), {}, {});
    ASSERT_EVENTUALLY(area().isGif());
    for (const QColor color : {Qt::red, Qt::blue, Qt::red})
        EXPECT_EVENTUALLY(part("picture").grab().toImage().pixelColor(0, 0) == color);
}

TEST_F(PictureViewer, ShowsThePlaceholderForWhatIsNoPictureAndTriesAgainNextTime) {
    const QString missing = QString::fromStdString(platform.http().url("/pictures/500?v=1"));
    const QString pipe = test::scratchPath("pipe");
    ASSERT_EQ(::mkfifo(qPrintable(pipe), 0600), 0);
    for (const QString& source :
         {missing, pipe, QString("/dev/zero"), test::writeFile(test::scratchPath("empty.png"), {}), QString()}) {
        SCOPED_TRACE(source.toStdString());
        openSinglePictureViewer(source, {}, {});
        ASSERT_EVENTUALLY(!area().isLoading());
        EXPECT_EQ(area().bytes(), test::readFile(":/resource/images/PictureViewer/FileNotExist.svg"));
        EXPECT_FALSE(area().shownImage().isNull());
        EXPECT_FALSE(part("zoom-in").isVisible());
    }
    test::saveSnapshot(view(), "picture-viewer-placeholder");
    serve(500);
    openSinglePictureViewer(missing, {}, {});
    EXPECT_EVENTUALLY(shownWidth() == 500);
}

TEST_F(PictureViewer, DropsThePicturesThatThePlatformSaysWereRevoked) {
    openChatPictureViewer(kChatId, ids[2], {});
    ASSERT_EVENTUALLY(shownWidth() == 303);
    // The viewer heard of each revocation before this, which it connected after.
    int revocations = 0;
    QObject::connect(CIMMessageBiz::instance(), &CIMMessageBiz::sigMessageRevoked, &view(), [&] { ++revocations; });
    const auto revoke = [&](int index) {
        const auto board = platform.switchboard();
        const KVNS::RevokeMsgBody body{.msgId = ids[index], .userName = "王磊"};
        sandbox::Chat& chat = board->world.singleChat(sandbox::kEmployee, sandbox::kColleague);
        chat.messages.erase(ids[index]);
        board->post(chat, {.fromId = sandbox::kColleague, .kind = KVNS::MsgKind::kRevoke, .content = Lorq::pack(body)});
    };

    revoke(1);
    ASSERT_EVENTUALLY(revocations == 1);
    click("left");
    ASSERT_EVENTUALLY(shownWidth() == 301);

    revoke(0);
    ASSERT_EVENTUALLY(view().findChild<QMessageBox*>());
    test::saveSnapshot(view(), "picture-viewer-revoked");
    view().findChild<QMessageBox*>()->accept();
    ASSERT_EVENTUALLY(!view().isVisible() && !view().findChild<QMessageBox*>());
    revoke(2);
    ASSERT_EVENTUALLY(revocations == 3);
    EXPECT_FALSE(view().findChild<QMessageBox*>());
}

TEST(PictureViewerFrame, FitsThePictureToTheScreen) {
    for (const auto& [picture, frame] : {std::pair<QSize, QSize>{{800, 600}, {800, 640}},
                                         {{400, 300}, {600, 640}},
                                         {{3000, 1000}, {1536, 552}},
                                         {{3000, 1200}, {1536, 872}},
                                         {{1000, 2000}, {416, 872}}})
        EXPECT_EQ(PictureView::frameSizeFor(picture, {1920, 1080}), frame) << picture.width();
}

} // namespace
