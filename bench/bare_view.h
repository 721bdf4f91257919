#pragma once

// The floor of the benchmarks that run the whole client: the benchmark itself, started again as one bare browser view.

#include <QApplication>
#include <QSocketNotifier>
#include <QWebEngineView>

#include <cstdio>
#include <iostream>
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
/// unread count, which replace the list; it says when they are in the page.
inline int showBareRows(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool loaded) { say(loaded ? "loaded" : "failed"); });
    view.setHtml("<ul id='rows'></ul><script>function draw(rows) {"
                 "  document.getElementById('rows').replaceChildren(...rows.map(([title, unread]) => {"
                 "    const row = document.createElement('li');"
                 "    row.append(Object.assign(document.createElement('span'), { textContent: title }));"
                 "    if (unread > 0) row.append(Object.assign(document.createElement('span'),"
                 "                                             { className: 'badge', textContent: unread }));"
                 "    return row;"
                 "  }));"
                 "  return rows.length;"
                 "}</script>");
    view.show();
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string rows;
        if (!std::getline(std::cin, rows))
            return QApplication::quit();
        view.page()->runJavaScript(QString("draw(%1)").arg(QString::fromStdString(rows)),
                                   [](const QVariant&) { say("drawn"); });
    });
    return QApplication::exec();
}

} // namespace bench
