#pragma once

// The floor of the benchmarks that run the whole client: the benchmark itself, started again as one bare browser view.

#include "app/homepage/main_window.h"
#include "bench/drawn.h"
#include "tests/support/files.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSocketNotifier>
#include <QWebEngineView>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

namespace bench {

inline constexpr char kBareRowsSwitch[] = "--bare-rows";
/// The stylesheet of the page whose chat list the bare view stands in for, among the built programs.
inline constexpr char kPageStyle[] = "sandbox/web/ai-agent-new/style.css";

inline void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

/// The text as a string literal of a script: a JSON string is one.
inline QString jsString(const std::string& text) {
    return QString::fromStdString(nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

/// Shows in the view a page of `body` in standards mode with our page's own style, as large as our client's main
/// window opens, so that a frame draws as many rows as ours; it says "loaded" once the page has loaded. False, having
/// said "failed", where the style is not found.
inline bool showWithPageStyle(QWebEngineView& view, const QString& body) {
    QFile style(test::builtPath(kPageStyle));
    if (!style.open(QIODevice::ReadOnly)) {
        say("failed");
        return false;
    }
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool loaded) { say(loaded ? "loaded" : "failed"); });
    view.setHtml(QString("<!DOCTYPE html><style>%1</style>%2").arg(QString::fromUtf8(style.readAll()), body));
    view.resize(MainWindowV2::kPreferredSize.boundedTo(QGuiApplication::primaryScreen()->availableSize()));
    view.show();
    return true;
}

/// Hands each line of standard input to `take` as it comes, and ends the application once the input ends.
class InputLines {
public:
    explicit InputLines(std::function<void(const std::string&)> take) {
        QObject::connect(&input_, &QSocketNotifier::activated, [take = std::move(take)] {
            std::string line;
            if (!std::getline(std::cin, line))
                return QApplication::quit();
            take(line);
        });
    }

private:
    QSocketNotifier input_{fileno(stdin), QSocketNotifier::Read};
};

/// The page's own builders of a row, which the bare view draws its rows with.
inline constexpr char kPageRowBuilders[] = "sandbox/web/ai-agent-new/js/dom.js";

/// The floor's process for a list: each line on its standard input is a JSON array of rows, each a title, the
/// summary and the time of the newest message, and an unread count, which replace the list; once they are drawn, it
/// says "drawn" and the time, stamped as our client's page stamps its rows. It takes the line as a string and parses
/// it in the page, as our page takes the bridge's answers, and builds each row with the page's own builder, as the
/// page's chat list does. The list has the page's own style and place, in a column as wide as the page's below a
/// search box as high as the page's, so that as many rows show, and like the page it neither lays out nor paints the
/// rows out of view.
inline int showBareRows(int argc, char** argv) {
    const QApplication application(argc, argv);
    QFile builders(test::builtPath(kPageRowBuilders));
    if (!builders.open(QIODevice::ReadOnly)) {
        say("failed");
        return EXIT_FAILURE;
    }
    QWebEngineView view;
    // The title carries the stamp out of the page: the time that it takes to come is not measured.
    QObject::connect(&view, &QWebEngineView::titleChanged, [](const QString& title) {
        if (title.startsWith("drawn "))
            say(title.toUtf8().constData());
    });
    // The builders are a module, so the page is one too, and hands `draw` to the scripts that are run in it.
    if (!showWithPageStyle(
            view, QString("<aside><input id='search' type='search'><ul id='chat-list' class='rows'></ul></aside>"
                          "<script type='module'>%1\n%2\n"
                          "window.draw = (text) => {"
                          "  const list = byId('chat-list');"
                          "  list.replaceChildren(...JSON.parse(text).map(([title, summary, time, unread]) =>"
                          "    row(title, summary, { className: '' }, element('small', {}, clock(time)),"
                          "        unread > 0 && element('span', { className: 'badge' }, String(unread)))));"
                          "  drawn(() => list.children.length, (rows, at) => (document.title = `drawn ${at}`));"
                          "};</script>")
                      .arg(QString::fromUtf8(builders.readAll()), kDrawnScript)))
        return EXIT_FAILURE;
    const InputLines input(
        [&](const std::string& rows) { view.page()->runJavaScript(QString("draw(%1)").arg(jsString(rows))); });
    return QApplication::exec();
}

/// The time in a line of the floor's list process that says its rows are drawn; none for any other line, and for a
/// stamp that is no number.
inline std::optional<double> drawnAt(const QByteArray& line) {
    bool number = false;
    const double at = line.startsWith("drawn ") ? line.mid(6).toDouble(&number) : 0;
    return number && std::isfinite(at) ? std::optional(at) : std::nullopt;
}

} // namespace bench
