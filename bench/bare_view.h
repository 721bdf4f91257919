#pragma once

// The floor of the benchmarks that run the whole client: the benchmark itself, started again as one bare browser view.

#include "app/homepage/main_window.h"
#include "bench/drawn.h"

#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QWebEngineView>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace bench {

inline constexpr char kBareViewSwitch[] = "--bare-view";
inline constexpr char kBareRowsSwitch[] = "--bare-rows";

inline void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

/// The floor's process: one view, which says when its page has loaded.
inline int showBareView(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool loaded) { say(loaded ? "loaded" : "failed"); });
    view.setHtml("<h1>Hello</h1>");
    view.show();
    return QApplication::exec();
}

/// The floor's process for a list: each line on its standard input is a JSON array of rows, each a title and an
/// unread count, which replace the list; once they are drawn, it says "drawn" and the time, stamped as our client's
/// page stamps its rows.
inline int showBareRows(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool loaded) { say(loaded ? "loaded" : "failed"); });
    // The title carries the stamp out of the page: the time that it takes to come is not measured.
    QObject::connect(&view, &QWebEngineView::titleChanged, [](const QString& title) {
        if (title.startsWith("drawn "))
            say(title.toUtf8().constData());
    });
    view.setHtml(QString("<ul id='rows'></ul><script>%1\n"
                         "function draw(rows) {"
                         "  const list = document.getElementById('rows');"
                         "  list.replaceChildren(...rows.map(([title, unread]) => {"
                         "    const row = document.createElement('li');"
                         "    row.append(Object.assign(document.createElement('span'), { textContent: title }));"
                         "    if (unread > 0) row.append(Object.assign(document.createElement('span'),"
                         "                                             { className: 'badge', textContent: unread }));"
                         "    return row;"
                         "  }));"
                         "  drawn(() => list.children.length, (rows, at) => (document.title = `drawn ${at}`));"
                         "}</script>")
                     .arg(kDrawnScript));
    // As large as our client's main window opens, which shows the list, so that a frame draws as many rows as ours.
    view.resize(MainWindowV2::kPreferredSize.boundedTo(QGuiApplication::primaryScreen()->availableSize()));
    view.show();
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string rows;
        if (!std::getline(std::cin, rows))
            return QApplication::quit();
        view.page()->runJavaScript(QString("draw(%1)").arg(QString::fromStdString(rows)));
    });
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
