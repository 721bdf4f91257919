// What a page opens when the user clicks a picture in a chat.

#include "business/message/message_biz.h"
#include "business/records/message.h"
#include "pictureviewer/picture_area.h"
#include "pictureviewer/picture_view.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"
#include "web/bridge/chat/chat_module.h"
#include "widgets/widget_assistant.h"

#include <QBuffer>

using nlohmann::json;

namespace {

constexpr char kChatId[] = "u20003";

TEST(PreviewChatFile, OpensTheChatsPicturesOnTheClickedOneAndDownloadsOnlyThat) {
    test::Platform platform;
    std::vector<int64_t> ids;
    // Told apart by their width.
    for (int width = 301; width <= 305; ++width) {
        QImage picture(width, 100, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QBuffer png;
        picture.save(&png, "png");
        const std::string path = "/pictures/" + std::to_string(width);
        platform.http().route(path, sandbox::HttpResponse{.body = png.data().toStdString()});
        // The viewer adds its size parameter after a query of the platform's.
        const json details{{"url", platform.http().url(path + "?v=1")}, {"fileName", "a.png"}};
        const KVNS::ChatMsgBody body{.type = KVNS::ContentType::kImage, .extdata = details.dump()};
        const auto world = platform.world();
        sandbox::Chat& chat = world->singleChat(sandbox::kEmployee, sandbox::kColleague);
        ids.push_back(world->store(chat, {.fromId = sandbox::kColleague, .content = Lorq::pack(body)}).id);
    }
    CIMMessageBiz::instance();
    platform.signIn();
    ASSERT_EVENTUALLY(CIMMessageBiz::instance()->GetChatMediaMessages(kChatId).size() == ids.size());
    test::TestPage page;

    // As the page sends it, the id being text.
    const json click{{"chatId", kChatId},
                     {"msgId", std::to_string(ids[2])},
                     {"fileType", 0},
                     {"fileUrl", platform.http().url("/pictures/303?v=1")},
                     {"fileName", "a.png"}};
    EXPECT_EQ(page.call("chat", "previewChatFile", click).json(), json({{"result", true}}));
    const auto shownWidth = [] {
        const KVNQWidgetAssistant* viewer = KVNQWidgetAssistant::findByKey("KVNShowChatChatPictureView");
        return viewer ? viewer->widget()->findChild<PictureArea*>()->shownImage().width() : 0;
    };
    ASSERT_EVENTUALLY(shownWidth() == 303);
    const std::vector<sandbox::HttpRequest> downloads = platform.http().requests("/pictures/*");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].path, "/pictures/303");
}

// The viewer gets the page's watermark of any type as compact JSON, and nothing without one.
TEST(PreviewChatFile, GivesTheViewerThePagesWatermarkAsJson) {
    const struct {
        /// None: absent.
        std::optional<json> given;
        std::string expected;
    } cases[] = {
        {json::object({{"text", "李娜 0002"}, {"alpha", 0.5}}), R"({"alpha":0.5,"text":"李娜 0002"})"},
        {json("李娜"), R"("李娜")"},
        {std::nullopt, ""},
        {json(nullptr), ""},
        {json(12), "12"},
        {json::array({"李娜", false}), R"(["李娜",false])"},
    };
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given ? given->dump() : "absent");
        json params{{"fileType", 0}, {"msgId", 5}, {"chatId", kChatId}};
        if (given)
            params["watermark"] = *given;
        EXPECT_EQ(previewWatermark(bridge::Params(params)), expected);
    }
}

// Each of the three openings, through the page's call, with the watermarks a page sends.
TEST(PreviewChatFile, HandsEachViewerTheWatermarkAndOnlyTheSinglePictureItsFileName) {
    test::Platform platform;
    CIMMessageBiz::instance();
    platform.signIn();
    test::TestPage page;
    const std::string url = platform.http().url("/pictures/none");
    const struct {
        json click;
        std::optional<json> watermark;
        PictureView::Opening expected;
    } cases[] = {
        {{{"isMixedImg", true}, {"currentImgIndex", 0}, {"mixedImgList", url}},
         json::object({{"text", "李娜 0002"}, {"alpha", 0.5}}),
         {R"({"alpha":0.5,"text":"李娜 0002"})"}},
        {{{"fileType", 0}, {"msgId", 5}, {"chatId", kChatId}, {"fileName", "a.png"}}, json("李娜"), {R"("李娜")"}},
        {{{"fileType", 0}, {"msgId", 0}, {"fileUrl", url}, {"fileName", "a.png"}}, std::nullopt, {"", "a.png"}},
    };
    const auto opened = [] {
        const auto* viewer = dynamic_cast<PictureView*>(KVNQWidgetAssistant::findByKey("KVNShowChatChatPictureView"));
        return viewer ? viewer->lastOpening : PictureView::Opening{"no viewer"};
    };
    for (auto [click, watermark, expected] : cases) {
        SCOPED_TRACE(click.dump());
        if (watermark)
            click["watermark"] = *watermark;
        EXPECT_EQ(page.call("chat", "previewChatFile", click).json(), json({{"result", true}}));
        EXPECT_EVENTUALLY(opened().watermark == expected.watermark && opened().fileName == expected.fileName)
            << opened().watermark.toStdString() << " / " << opened().fileName.toStdString();
    }
}

} // namespace
