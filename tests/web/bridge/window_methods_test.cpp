#include "base/shell_actions.h"
#include "base/task_pool.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/test.h"
#include "web/view/window_holder.h"

#include <fmt/format.h>

namespace {

class WindowMethods : public testing::Test, KVNWindowHolderDelegate, ShellActions {
protected:
    WindowMethods() { ShellActions::install(this); }
    ~WindowMethods() override { ShellActions::install(nullptr); }

    test::TestPage page{nullptr, this};
    std::string done;

private:
    void note(std::string what) {
        EXPECT_TRUE(isMainThread());
        done = std::move(what);
    }

    void changeWindowSize(int w, int h, bool canResize) override {
        note(fmt::format("size {} {} {}", w, h, canResize));
    }
    void setMinWindowSize(int w, int h) override { note(fmt::format("minimum {} {}", w, h)); }
    void setShowFullScreen(int mode) override { note(fmt::format("full screen {}", mode)); }
    void showAdapter(bool show) override { note(fmt::format("show {}", show)); }
    void bringToTop() override { note("top"); }
    void notifyJSLoaded() override { note("loaded"); }
    void showSettingsForm() override { note("settings"); }
    void switchTab(const QString& params) override { note("tab " + params.toStdString()); }
};

TEST_F(WindowMethods, ReadTheirParametersLenientlyAndActOnTheGuiThread) {
    constexpr const char* kCases[][3] = {
        {"changeWindowSize", R"({"width": "800", "height": 4294967896})", "size 800 600 true"},
        {"changeWindowSize", R"({"canResize": 0})", "size 0 0 false"},
        {"setMinWindowSize", R"({"width": 3, "height": 4})", "minimum 3 4"},
        {"setFullScreen", R"({"fullscreen": 1})", "full screen 1"},
        {"setFullScreen", R"({"fullscreen": true})", "full screen 0"},
        {"showWindow", R"({"show": true})", "show true"},
        {"showWindow", "no JSON", "show false"},
        {"bringWindowToTop", "", "top"},
        {"frameloaded", "", "loaded"},
        {"showSettings", "", "settings"},
        {"switchTab", "[1]", "tab [1]"},
    };
    for (const auto& [method, params, expected] : kCases) {
        EXPECT_EQ(page.await(page.sendText("system", method, params)).result, "{}") << method;
        ASSERT_EVENTUALLY(!done.empty()) << method;
        EXPECT_EQ(std::exchange(done, {}), expected);
    }
}

TEST_F(WindowMethods, AnswerWithoutAWindowExceptForTheSilentOnes) {
    test::TestPage bare;
    const std::string tip = bare.send("system", "showMainViewTip");
    const std::string menu = bare.send("system", "setContextMenu", {{"showContextMenu", true}});
    ASSERT_EVENTUALLY(!bare.requests().empty());
    for (const char* method : {"closeWindow", "changeWindowSize", "exitApp", "flashTrayIcon"})
        EXPECT_EQ(bare.call("system", method).result, "{}") << method;
    EXPECT_EQ(bare.call("system", "isFullScreen").result, R"({"fullscreen":0})");
    EXPECT_EQ(bare.call("system", "setWindowInfo").result, R"({"errMsg":"","success":true})");
    EXPECT_THAT(bare.requests(), testing::ElementsAre("SetShowContextMenu 1", "closeWindow {}"));
    EXPECT_TRUE(bare.answers(tip).empty() && bare.answers(menu).empty());
}

} // namespace
