#pragma once

// The floor of the benchmarks that run the whole client: the benchmark itself, started again as one bare browser view.

#include <QApplication>
#include <QWebEngineView>

namespace bench {

inline constexpr char kBareViewSwitch[] = "--bare-view";

/// The floor's process: one view, which says when its page has loaded.
inline int showBareView(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWebEngineView view;
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool loaded) {
        std::puts(loaded ? "loaded" : "failed");
        std::fflush(stdout);
    });
    view.setHtml("<h1>Hello</h1>");
    view.show();
    return QApplication::exec();
}

} // namespace bench
