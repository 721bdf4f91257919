#include "base/login_context.h"
#include "os/allocator.h"
#include "tests/web/view/site.h"
#include "web/view/cef_handler.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace {

using test::evaluate;
using testing::ElementsAre;

class PageBridge : public test::Site {};

TEST_F(PageBridge, APageAndItsFrameCallFromTheirFirstScript) {
    home.route("/frame", Response::html("<script>KVNJSBridge('probe', 'echo', 'inner', 'from the frame')</script>"));
    home.route("/top", page(R"(<script>KVNJSBridge('probe', 'echo', 'outer', '{"t":"版本 \'a\' %20+\\"}');
                                       addEventListener('message', () => window.overheard = true);</script>
                               <iframe src="/frame"></iframe>)"));
    const auto view = open(at(home, "top"));
    ASSERT_IN_PAGE(*view, "answers.outer && answers.inner");
    EXPECT_EQ(evaluate(*view, "answers.outer"), R"({"t":"版本 'a' %20+\"})");
    EXPECT_EQ(evaluate(*view, "answers.inner"), "from the frame");
    EXPECT_EQ(evaluate(*view, "window.overheard"), "undefined");

    EXPECT_EQ(evaluate(*view, "[KVNJSBridge('a', 'b', 'c'), KVNJSBridge('a', 'b', 'c', 'd', 'e')]"), "2,2");
    EXPECT_EQ(evaluate(*view, "call('probe', 'echo', 5)"), "");
    EXPECT_EQ(evaluate(*view, "call('nowhere', 'echo')"), "unknow module");
    EXPECT_TRUE(evaluate(*view, "navigator.userAgent").endsWith("Safari/537.36 pc quilmo kvn-std"));
}

TEST_F(PageBridge, NoTextCanBreakOutOfTheScriptThatDeliversIt) {
    probe->registerMethod("fail", [](const KVNWebJSDataPtr& call) { bridge::fail(call, call->params); });
    const auto view = open(at(home, "page"));
    evaluate(*view, R"(window.nasty = "');x=1;//\\\n\u2028\"%41", KVNJSBridge('probe', 'fail', nasty, nasty))");
    ASSERT_IN_PAGE(*view, "answers[nasty] === nasty");
    view->executeJSEvent("');x=1;//", std::string("cut\0here", 8));
    ASSERT_IN_PAGE(*view, R"(events[0] === "');x=1;// cut")");
    view->load("JavaScript:void(x=1)");
    view->navigate("#');x=1;//");
    ASSERT_IN_PAGE(*view, R"(location.hash === "#');x=1;//")");
    EXPECT_EQ(evaluate(*view, "typeof x"), "undefined");
    EXPECT_EQ(escapeForScript("a b+c/d-._~版"), "a%20b%2Bc%2Fd-._~%E7%89%88");
    EXPECT_EQ(escapeForScript(std::string("a b\0c", 5)), "a%20b");
    EXPECT_EQ(escapeForScript("a\xff"), "a%EF%BF%BD");
}

// What a store may hold: quotes, backslashes and percent signs, characters beyond the BMP, the separators that end a
// line of script, and bytes that are no UTF-8, which reach the page mended as QString mends them. A large answer, as
// a chat list of a large account is, takes its own road to the page.
TEST_F(PageBridge, AnswersReachThePageExactlyWhateverTheirBytes) {
    constexpr int kLargeRepeats = 20'000;
    const std::vector<std::string> stored = {
        // QString drops a byte-order mark only in front, so this one stays out of the large answer.
        "\xEF\xBB\xBF lead",
        R"({"t":"it's \"q\" \\ 100% %41 %zz +&=#?/"})",
        "\xF0\x9F\x98\x80\xF0\xA0\x80\x80 \xF4\x8F\xBF\xBF",
        "a\xE2\x80\xA8"
        "b\xE2\x80\xA9"
        "c\r\n</script>",
        // Each in an answer of its own, so that none of them hides a wrong verdict on another.
        "a\xFF",
        "b\xC0\x80",
        "c\xED\xA0\x80",
        "d\xF0\x9F\x98",
        "e\x80",
    };
    std::string large;
    for (int repeat = 0; repeat < kLargeRepeats; ++repeat) {
        for (size_t which = 1; which < stored.size(); ++which)
            large += stored[which];
    }
    probe->registerMethod("stored", [&](const KVNWebJSDataPtr& call) {
        const size_t which = std::stoul(call->params);
        call->result = which < stored.size() ? stored[which] : large;
        bridge::answer(call);
    });
    const auto view = open(at(home, "page"));
    for (size_t which = 0; which <= stored.size(); ++which)
        evaluate(*view, QString("KVNJSBridge('probe', 'stored', 's%1', '%1')").arg(which));
    ASSERT_IN_PAGE(*view, QString("answers.s%1 !== undefined").arg(stored.size()));
    for (size_t which = 0; which < stored.size(); ++which) {
        const QByteArray bytes = QByteArray::fromStdString(stored[which]);
        EXPECT_EQ(escapeForScript(stored[which]), QString::fromUtf8(bytes).toUtf8().toPercentEncoding()) << which;
        EXPECT_EQ(evaluate(*view, QString("answers.s%1").arg(which)), QString::fromUtf8(bytes)) << which;
    }
    QStringList parts;
    for (size_t which = 1; which < stored.size(); ++which)
        parts << QString("answers.s%1").arg(which);
    EXPECT_EQ(
        evaluate(*view,
                 QString("answers.s%1 === (%2).repeat(%3)").arg(stored.size()).arg(parts.join('+')).arg(kLargeRepeats)),
        "true");
}

// Each space takes three characters, which no QString can hold. Cut to an int, this many would come to two and leave
// a string far too short for them.
TEST_F(PageBridge, AnAnswerTooLargeToHoldIsRefused) {
    constexpr size_t kTooLarge = (size_t{1} << 32) / 3 + 1;
    EXPECT_THROW(escapeForScript(std::string(kTooLarge, ' ')), std::bad_alloc);
}

/// The process's resident memory, in KiB.
long residentKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(line.find(':') + 1));
    }
    return -1;
}

TEST_F(PageBridge, LargeAnswersLeaveNoFreedCopiesResident) {
    SKIP_WITHOUT_SYSTEM_ALLOCATOR();
    // As the client has it: without it, the large copies too would be carved from the heaps, and what they leave
    // would hide what the client really keeps.
    os::keepLargeBlocksMapped();
    constexpr size_t kAnswer = 16 * 1024 * 1024;
    constexpr size_t kPiece = 200;
    constexpr size_t kKeptEvery = 1024;
    // An answer is built of many small blocks, as a chat list is of its records, and a few of them outlive it, as
    // records in a cache do: what it frees then lies inside the heaps, not at their top, which the allocator returns
    // by itself.
    std::vector<std::string> kept;
    probe->registerMethod("large", [&kept](const KVNWebJSDataPtr& call) {
        std::vector<std::string> pieces(kAnswer / kPiece, std::string(kPiece, 'a'));
        std::string answer;
        answer.reserve(kAnswer);
        for (size_t piece = 0; piece < pieces.size(); ++piece) {
            answer += pieces[piece];
            if (piece % kKeptEvery == 0)
                kept.push_back(std::move(pieces[piece]));
        }
        call->result = std::move(answer);
        bridge::answer(call);
    });
    const auto view = open(at(home, "page"));
    os::returnFreePages();
    const long before = residentKib();
    // The later ones are built in the blocks that the first left free.
    for (const int answer : {1, 2, 3}) {
        evaluate(*view, QString("KVNJSBridge('probe', 'large', 'large%1', '{}')").arg(answer));
        ASSERT_IN_PAGE(*view, QString("answers.large%1?.length === %2").arg(answer).arg(kAnswer / kPiece * kPiece));
    }
    QTest::qWait(100);
    // The blocks that an answer was built of stayed resident until the next periodic return, more than its size.
    EXPECT_LT(residentKib() - before, long{kAnswer / 2 / 1024});
}

TEST_F(PageBridge, TwoWindowsNeverCrossAndOneMayCloseDuringASlowCall) {
    std::promise<void> closed;
    std::atomic<int> stage = 0;
    probe->registerMethod("slow", [&](const KVNWebJSDataPtr& call) {
        stage = 1;
        closed.get_future().wait();
        bridge::answer(call);
        ZRJSProcessManager::instance()->raise("news", "late");
        stage = 2;
    });
    auto first = open(at(home, "page"));
    const auto second = open(at(home, "page"));
    EXPECT_EQ(evaluate(*first, "listen('news'), call('probe', 'echo', 'one')"), "one");
    EXPECT_EQ(evaluate(*second, "listen('news'), call('probe', 'echo', 'two')"), "two");
    EXPECT_EQ(evaluate(*first, "Object.values(answers)"), "one");

    evaluate(*first, "KVNJSBridge('probe', 'slow', 'slow', '')");
    ASSERT_EVENTUALLY(stage == 1);
    first.reset();
    closed.set_value();
    ASSERT_IN_PAGE(*second, "events[0] === 'news late'");
    EXPECT_EQ(evaluate(*second, "Object.values(answers)"), "two");
    ASSERT_EVENTUALLY(stage == 2);
}

TEST_F(PageBridge, AForeignFrameCannotCallWhateverItClaims) {
    foreign.route("/frame", Response::html("<script>window.origin = '" + home.url() + R"(';
        KVNJSBridge('probe', 'echo', 'id', 'foreign'); top.postMessage('done', '*');</script>)"));
    home.route("/top", page("<script>onmessage = event => window.state = event.data</script><iframe src='" +
                            foreign.url("frame") + "'></iframe>"));
    const auto view = open(at(home, "top"));
    ASSERT_IN_PAGE(*view, "state === 'done'");
    evaluate(*view, "call('probe', 'echo', 'own')");
    EXPECT_THAT(echoed(), ElementsAre("own"));
    EXPECT_THAT(test::logText().toStdString(), testing::HasSubstr("untrusted origin http://127.0.0.2"));
}

TEST_F(PageBridge, AForeignPageGetsNoCallsAnswersOrEvents) {
    KVNWebJSDataPtr pending;
    probe->registerGuiMethod("later", [&](const KVNWebJSDataPtr& call) { pending = call; });
    const auto view = open(at(home, "page"));
    evaluate(*view, "listen('news'), KVNJSBridge('probe', 'later', 'id', '')");
    ASSERT_EVENTUALLY(pending);

    view->navigate(at(foreign, "page"));
    ASSERT_IN_PAGE(*view, "location.hostname === '127.0.0.2' && answers");
    bridge::answer(pending);
    ZRJSProcessManager::instance()->raise("news", "secret");
    evaluate(*view, QString(R"(KVNJSBridge('probe', 'echo', 'id', 'direct'),
        dispatchEvent(new MessageEvent('message', {origin: '%1',
            data: {'native-message': ['KVNHtmlJSBridge.Native.Call', 'probe', 'echo', 'id', 'forged']}})))")
                        .arg(at(home, "")));
    drain(*view);
    EXPECT_EQ(evaluate(*view, "Object.keys(answers).length + events.length"), "0");

    view->trustOriginOf(at(foreign, "app/start"));
    EXPECT_EQ(evaluate(*view, "call('probe', 'echo', 'trusted')"), "trusted");
    EXPECT_THAT(echoed(), ElementsAre("trusted"));
}

TEST_F(PageBridge, OfAllFilesOnlyTheProgramsOwnHtmlIsTrusted) {
    home.route("/statics/a.js", Response::text("window.rewritten = true", "text/javascript"));
    home.route("/moved.js", Response::redirect(home.url("statics/other.js")));
    const std::string html = page("<body><script src='https://static.korvane.example/a.js'></script><script src='" +
                                  home.url("moved.js") + "'></script>")
                                 .body;
    const auto fileAt = [&](const QString& path) {
        return QUrl::fromLocalFile(test::writeFile(path, html.c_str())).toString();
    };
    const QString secret = test::writeFile(test::scratchPath("secret"), "x");
    const QString readSecret = "xhr('localresource://x?id=1&localPath=" + secret + "')";

    const auto view = open(fileAt(PageTrust::htmlContentFolder() + "a 页.html"));
    EXPECT_EQ(evaluate(*view, "call('probe', 'echo', 'own')"), "own");
    EXPECT_EQ(evaluate(*view, readSecret), "x");
    EXPECT_EQ(evaluate(*view, "window.rewritten"), "true");

    load(*view, fileAt(test::scratchPath("attachment.html")));
    EXPECT_EQ(evaluate(*view, "KVNJSBridge('probe', 'echo', 'id', 'attachment')," + readSecret), "failed");
    EXPECT_EQ(evaluate(*view, "xhr('file://" + secret + "')"), "failed");
    EXPECT_EQ(evaluate(*view, "new Promise(resolve => new Worker(URL.createObjectURL(new Blob([`${xhr};" + readSecret +
                                  ".then(postMessage)`]))).onmessage = event => resolve(event.data))"),
              "failed");
    evaluate(*view, "new Promise(onload => document.body.append(Object.assign(document.createElement('iframe'), "
                    "{onload, src: '" +
                        at(home, "page") + "'})))");
    EXPECT_THAT(evaluate(*view, "frames[0].KVNJSBridge").toStdString(), testing::HasSubstr("SecurityError"));
    drain(*view);
    EXPECT_THAT(echoed(), ElementsAre("own"));
}

/// Asks for "/api/" and the type with XMLHttpRequest, once for each response type in the list, and waits for them all.
QString requestEachAs(const char* responseTypes) {
    return QString(R"(Promise.all(%1.map(responseType => new Promise(onload => {
        const request = Object.assign(new XMLHttpRequest, {onload});
        request.open('GET', '/api/' + responseType);
        request.responseType = responseType;
        request.send();
    }))))")
        .arg(responseTypes);
}

/// The responses that the login is shown, each as its path and text.
struct ShownResponses : LoginContext {
    ShownResponses() { LoginContext::install(this); }
    ~ShownResponses() override { LoginContext::install(nullptr); }
    void onRequestFailed(const std::string& response, const QString& url) override {
        reports << QUrl(url).path() + ' ' + response.c_str();
    }
    QStringList reports;
};

TEST_F(PageBridge, OnlyThePlatformsShortResponsesCanReportAnExpiredLogin) {
    ShownResponses login;
    Response expired = Response::text(R"({"code":-702})");
    expired.headers.emplace_back("Access-Control-Allow-Origin", "*");
    home.route("/api/*", expired);
    foreign.route("/*", expired);
    home.route("/api/long", Response::text(expired.body + std::string(3000, ' ')));

    const auto view = open(at(foreign, "page"));
    evaluate(*view, "xhr('" + at(home, "api/asked-by-a-stranger") + "')");
    load(*view, at(home, "page"));
    for (const QString& url : {at(foreign, "a?") + at(home, ""), at(home, "api/manifest.json"), at(home, "api/long")})
        evaluate(*view, QString("Promise.all([xhr('%1'), fetch('%1').then(answer => answer.text())])").arg(url));
    // Reading them makes no Blob, since the program's own process kept a share of each one.
    test::act(*view,
              "window.blobs = 0; Blob = new Proxy(Blob, {construct: (made, args) => (++blobs, new made(...args))})");
    evaluate(*view, "xhr('/api/xhr')");
    evaluate(*view, requestEachAs("['arraybuffer', 'blob', 'json']"));
    EXPECT_EQ(evaluate(*view, "fetch('/api/fetch').then(answer => answer.text())"), expired.body.c_str());

    ASSERT_EVENTUALLY(login.reports.size() >= 5);
    EXPECT_THAT(login.reports,
                testing::UnorderedElementsAre(R"(/api/xhr {"code":-702})", R"(/api/arraybuffer {"code":-702})",
                                              R"(/api/blob {"code":-702})", R"(/api/json {"code":-702})",
                                              R"(/api/fetch {"code":-702})"));
    EXPECT_EQ(evaluate(*view, "blobs"), "0");
}

TEST_F(PageBridge, AResponseIsShownAsItsBytesReadAsUtf8HoweverThePageReadsIt) {
    ShownResponses login;
    // A reader that looks for a byte order mark takes the first two bytes for one of UTF-16.
    home.route("/api/*", Response::text("\xff\xfe{\xc3", "application/octet-stream"));
    const auto view = open(at(home, "page"));
    evaluate(*view, requestEachAs("['arraybuffer', 'blob']"));
    evaluate(*view, "fetch('/api/fetch').then(answer => answer.arrayBuffer()).then(bytes => bytes.byteLength)");

    ASSERT_EVENTUALLY(login.reports.size() >= 3);
    const QString text = "\ufffd\ufffd{\ufffd";
    EXPECT_THAT(login.reports,
                testing::UnorderedElementsAre("/api/arraybuffer " + text, "/api/blob " + text, "/api/fetch " + text));
}

TEST_F(PageBridge, AResponseIsReadNoFurtherThanItsLimit) {
    ShownResponses login;
    const Response expired = Response::text(R"({"code":-702})");
    home.route("/api/short", expired);
    home.route("/api/long", Response::text(std::string(1 << 20, ' ')));
    const auto view = open(at(home, "page"));
    // A long answer comes in chunks of hundreds of kilobytes, costly to decode only to be dropped.
    test::act(*view, R"(window.decoded = 0; const decode = TextDecoder.prototype.decode;
                        TextDecoder.prototype.decode = function (bytes, options) {
                            decoded += bytes?.byteLength ?? 0;
                            return decode.call(this, bytes, options);
                        })");
    EXPECT_EQ(evaluate(*view, "fetch('/api/long').then(answer => answer.text()).then(text => text.length)"), "1048576");
    evaluate(*view, "fetch('/api/short').then(answer => answer.text())");

    ASSERT_EVENTUALLY(!login.reports.isEmpty());
    EXPECT_THAT(login.reports, ElementsAre(R"(/api/short {"code":-702})"));
    EXPECT_EQ(evaluate(*view, "decoded"), QString::number(expired.body.size()));
}

/// Devices that the browser makes up, so that a request gets as far as the question of permission.
struct MadeUpMediaDevices {
    MadeUpMediaDevices() {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --use-fake-device-for-media-stream");
    }
};

class MediaDevices : MadeUpMediaDevices, public test::Site {};

TEST_F(MediaDevices, OnlyAPlatformPageMayUseTheCameraAndMicrophone) {
    const QString ask = R"(navigator.mediaDevices.getUserMedia({audio: true, video: true})
        .then(stream => (stream.getTracks().forEach(track => track.stop()), 'granted'), error => error.name))";
    const auto view = open(at(home, "page"));
    EXPECT_EQ(evaluate(*view, ask), "granted");
    const auto stranger = open(at(foreign, "page"));
    EXPECT_EQ(evaluate(*stranger, ask), "NotAllowedError");
}

TEST_F(PageBridge, APageActsOnItsOwnView) {
    const auto view = open(at(home, "page"));
    const QSignalSpy commands(view.get(), &KVNCefView::sigWindowCommand);
    const QSignalSpy destroyed(view.get(), &KVNCefView::sigWebViewDestroyed);
    evaluate(*view, R"(call('system', 'changeWindowSize', '{"width": "640", "height": 480}'))");
    ASSERT_IN_PAGE(*view, "innerWidth === 640 && innerHeight === 480");
    EXPECT_EQ(evaluate(*view, "call('system', 'isFullScreen')"), R"({"fullscreen":0})");
    view->showFullScreen();
    EXPECT_EQ(evaluate(*view, "call('system', 'isFullScreen')"), R"({"fullscreen":1})");
    evaluate(*view, "call('system', 'webLoaded', 'text')");
    EXPECT_EQ(commands.value(0), QVariantList({"webLoaded", "text"}));

    view->navigate("javascript:close()");
    ASSERT_EVENTUALLY(destroyed.size() == 1);
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(KVNJSProcessManager::instance()->GetHandlerByKey(view->handlerId()));
}

} // namespace
