// A page's calls of a trivial "system" method, one after the other, against a bare echo on the same transport: the
// same relay to the GUI thread, and a script straight back.

#include "bench/support/comparison.h"
#include "sandbox/server/http/http_server.h"
#include "tests/support/app_file.h"
#include "tests/support/bridge/browser.h"
#include "tests/support/isolation.h"
#include "web/bridge/web_view_helper.h"
#include "web/engine/page_view.h"
#include "web/view/cef_view.h"

#include <QApplication>

namespace {

constexpr char kPage[] = R"(<script>
    const CALLS = 2000;
    async function measure(send) {
        const start = performance.now();
        for (let call = 0; call < CALLS; ++call) {
            const result = await new Promise(resolve => {
                window.onCallback = (id, errMsg, result) => resolve(errMsg || result);
                send(String(call));
            });
            if (result !== '%7B%7D')
                throw result;
        }
        document.title = performance.now() - start;
    }
    const ours = id => KVNJSBridge('system', 'closeModal', id, '{}');
    const floor = id => dispatchEvent(new CustomEvent('native-message', {detail: [id]}));
</script>)";

/// The page times itself, and nothing polls it meanwhile.
double measure(engine::PageView& page, const QString& sender) {
    QEventLoop loop;
    double milliseconds = 0;
    QObject::connect(&page, &engine::PageView::titleChanged, &loop, [&](const QString& title) {
        milliseconds = title.toDouble();
        loop.quit();
    });
    page.runScript("measure(" + sender + ").catch(error => document.title = 'failed: ' + error)");
    loop.exec();
    bench::require(milliseconds > 0, "every call is answered");
    return milliseconds;
}

int run(int argc, char** argv) {
    KVNWebViewHelper::preInit();
    const QApplication application(argc, argv);
    sandbox::HttpServer server;
    server.route("/", sandbox::HttpResponse::html(kPage));
    const QString url = server.url().c_str();
    test::patchAppFile(test::environmentAt(url));
    test::startBrowser();

    KVNCefView* const view = KVNCefView::create();
    view->init(url);
    engine::PageView bare;
    QObject::connect(&bare, &engine::PageView::messageReceived, [&](const QUrl&, const QStringList& message) {
        bare.runScript("onCallback('" + message[0] + "','','%7B%7D');");
    });
    bare.load(url);
    bare.show();
    bench::require(test::becomesTrue(*view, "ours") && test::becomesTrue(bare, "floor"), "the pages load");

    bench::compare(
        "bridge-call", 9, [&] { return measure(*view->findChild<engine::PageView*>(), "ours"); },
        [&] { return measure(bare, "floor"); });
    test::exitNow(0);
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] { return run(argc, argv); });
}
