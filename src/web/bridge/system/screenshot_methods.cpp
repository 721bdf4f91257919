// Screenshots, which the tools process takes on behalf of a page or a hot key.

#include "base/app_msg.h"
#include "base/files.h"
#include "base/json.h"
#include "base/log.h"
#include "base/shell_actions.h"
#include "base/strings.h"
#include "base/user_paths.h"
#include "business/session/login_biz.h"
#include "screenshot/tools_process.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/system/method_groups.h"
#include "web/bridge/system/system_module.h"
#include "widgets/top_tool_tip.h"

#include <QBuffer>
#include <QImageReader>
#include <QScreen>
#include <QUuid>

#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace {

using Json = nlohmann::json;

// Time for the desktop to show what a closed menu, or the hidden main window, has uncovered.
constexpr auto kMenuDelay = 100ms;
constexpr auto kHiddenWindowDelay = 500ms;
constexpr int kTipAboveBottom = 100;

void showScreenTip() {
    TopToolTip* const tip = TopToolTip::instance();
    QPoint position;
    if (const QWidget* window = ShellActions::current().currentWindow()) {
        const QRect area = window->screen()->availableGeometry();
        position =
            area.topLeft() + QPoint((area.width() - tip->width()) / 2, area.height() - tip->height() - kTipAboveBottom);
    }
    tip->showTip(KVNJSProcSystemModule::tr("已添加到剪贴板"), position);
}

Json noPicture() {
    return {{"result", 0}};
}

/// Stores the tool's PNG in the temporary folder as it came, since encoding a large one again takes seconds.
Json resultFor(const std::string& base64) {
    QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(base64));
    QBuffer buffer(&png);
    const QImage image = QImageReader(&buffer, "png").read();
    const std::string name = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + ".png";
    const std::string path = UserPathHelper::instance()->tempDir() + name;
    if (image.isNull() || !writeWholeFile(toQString(path), png))
        return noPicture();
    const Json file{{"name", name},
                    {"isFolder", false},
                    {"path", path},
                    {"mimeType", "image/png"},
                    {"width", image.width()},
                    {"height", image.height()},
                    {"devicePixelRatio", image.devicePixelRatio()},
                    {"totalSize", png.size()}};
    return {{"result", 1}, {"base64", base64}, {"fileInfo", Json::array({file})}};
}

/// Sees one screenshot at a time through. It lives on the GUI thread.
class ScreenshotTaker : public QObject {
public:
    explicit ScreenshotTaker(QObject* parent) : QObject(parent) {
        connect(AppMsgHelper::instance(), &AppMsgHelper::hasMsg, this, &ScreenshotTaker::onAppMsg);
        connect(AppMsgHelper::instance(), &AppMsgHelper::peerDisconnected, this, &ScreenshotTaker::onQuitScreen);
    }

    /// A call that comes while another is under way gets no answer.
    void screenshot(const KVNWebJSDataPtr& call) {
        if (call_)
            return;
        if (!CLoginBiz::instance()->IsLoggedIn()) {
            LOG_INFO("not login yet --------------------");
            return bridge::answer(call);
        }
        LOG_INFO("start to screenshot--------------------");
        call_ = call;
        hideMain_ = jsonToBool(jsonMember(jsonParse(call->params), "hideMain"));
        if (hideMain_)
            ShellActions::current().HideMainView();
        QTimer::singleShot(hideMain_ ? kHiddenWindowDelay : kMenuDelay, this, &ScreenshotTaker::startTool);
    }

private:
    bool isFromHotKey() const { return call_->noAnswer; }

    void startTool() {
        toolIsRunning_ = true;
        mainWindowWasActive_ = ShellActions::current().isMainWindowActiveApp();
        if (!AppMsgHelper::instance()->hasPeer())
            return onQuitScreen();
        const Json start{{"module", tools_channel::kModule}, {"cmd", tools_channel::kStart}, {"isHot", isFromHotKey()}};
        AppMsgHelper::instance()->sendMsg(toQString(jsonDump(start, 4)));
    }

    void onAppMsg(const QByteArray& bytes) {
        const Json message = jsonParse(bytes.toStdString());
        if (!toolIsRunning_ || jsonMember(message, "module") != tools_channel::kModule)
            return;
        const Json& command = jsonMember(message, "cmd");
        if (command == tools_channel::kFinished)
            onOkScreen(jsonToString(jsonMember(message, "data")));
        else if (command == tools_channel::kQuit || command == tools_channel::kSave)
            onQuitScreen();
    }

    void onOkScreen(const std::string& base64) {
        LOG_WARN("hot key screen {:d}", isFromHotKey());
        finish(resultFor(base64));
    }

    void onQuitScreen() {
        if (!toolIsRunning_)
            return;
        LOG_INFO("End screenshot--------------------");
        finish(noPicture());
    }

    void finish(const Json& result) {
        ShellActions& shell = ShellActions::current();
        if (hideMain_)
            shell.activateWindow();
        if (!isFromHotKey()) {
            if (QWidget* window = shell.currentWindow())
                window->activateWindow();
            if (const auto page = KVNJSProcessManager::instance()->GetHandlerByKey(call_->handlerKey))
                page->SetFocus(true);
            bridge::answer(call_, result);
        } else if (mainWindowWasActive_) {
            KVNJSProcessManager::instance()->onJSEventCall("system.screen.data", jsonDump(result));
        } else if (result != noPicture()) {
            showScreenTip();
        }
        call_.reset();
        toolIsRunning_ = false;
    }

    /// Null while idle.
    KVNWebJSDataPtr call_;
    bool toolIsRunning_ = false;
    bool hideMain_ = false;
    bool mainWindowWasActive_ = false;
};

/// The page says whether it could use a hot key's picture. Never answered.
void insertScreenDataRet(const KVNWebJSDataPtr& call) {
    if (!jsonToBool(jsonMember(jsonParse(call->params), "ret")))
        showScreenTip();
}

} // namespace

void registerScreenshotMethods(KVNJSProcSystemModule& module) {
    module.registerGuiMethod("screenshot", std::bind_front(&ScreenshotTaker::screenshot, new ScreenshotTaker(&module)));
    module.registerGuiMethod("insertScreenDataRet", insertScreenDataRet);
}
