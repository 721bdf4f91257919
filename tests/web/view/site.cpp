#include "tests/web/view/site.h"

#include "os/desktop.h"
#include "web/engine/page_view.h"

#include <QtTest/QSignalSpy>

namespace test {
namespace {

constexpr char kHead[] = R"(<!doctype html><meta charset="utf-8"><script>
    const answers = {}, events = [], waiting = {};
    let callCount = 0;
    function onCallback(id, errMsg, result) {
        answers[id] = errMsg || decodeURIComponent(result);
        waiting[id]?.(answers[id]);
    }
    function onEvent(id, data) { events.push(id + ' ' + decodeURIComponent(data)); }
    function call(module, method, params = '{}') {
        const id = 'call' + ++callCount;
        return new Promise(resolve => { waiting[id] = resolve; KVNJSBridge(module, method, id, params); });
    }
    function listen(messageId) { return KVNJSBridge('system', 'addListener', '', JSON.stringify({messageId})); }
    function xhr(url, method = 'GET') {
        return new Promise(resolve => {
            const request = new XMLHttpRequest;
            request.onload = () => resolve(request.responseText);
            request.onerror = () => resolve('failed');
            request.open(method, url);
            request.send(method === 'GET' ? null : 'a body');
        });
    }
</script>)";

} // namespace

Site::Site(const QJsonObject& appFile) {
    patchAppFile(environmentAt(at(home, "")));
    patchAppFile(appFile);
    startPlatformServices();
    startBrowser();
    os::openUrl.replace([this](const QUrl& url) { return opened << url.toString(), true; });

    for (sandbox::HttpServer* server : {&home, &foreign}) {
        server->route("/page", page());
        server->route("/pc-iframe/im", page("<textarea autofocus style='width:600px;height:400px'></textarea>"));
    }
    probe->registerMethod("echo", [this](const KVNWebJSDataPtr& call) {
        const std::lock_guard lock(mutex_);
        echoed_.push_back(call->result = call->params);
        bridge::answer(call);
    });
    KVNJSProcessManager::instance()->registerModule("probe", probe);
}

Site::Response Site::page(const std::string& body) {
    return Response::html(kHead + body);
}

std::unique_ptr<KVNCefView> Site::open(const QString& url) {
    std::unique_ptr<KVNCefView> view(KVNCefView::create());
    view->init();
    load(*view, url);
    return view;
}

void Site::load(KVNCefView& view, const QString& url) {
    const QSignalSpy loaded(&view, &KVNCefView::sigLoadEnd);
    view.load(url);
    if (!waitFor([&] { return !loaded.isEmpty(); }))
        throw std::runtime_error("cannot load " + url.toStdString());
}

std::vector<std::string> Site::echoed() const {
    const std::lock_guard lock(mutex_);
    return echoed_;
}

void Site::drain(KVNCefView& view) {
    const QSignalSpy messages(view.findChild<engine::PageView*>(), &engine::PageView::messageReceived);
    evaluate(view, "dispatchEvent(new CustomEvent('native-message', {detail: ['last']}))");
    EXPECT_EVENTUALLY(!messages.isEmpty() && messages.last()[1].toStringList() == QStringList("last"));
}

} // namespace test
