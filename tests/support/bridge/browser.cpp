#include "tests/support/bridge/browser.h"

#include "tests/support/wait.h"
#include "web/bridge/web_view_helper.h"

#include <QVariant>
#include <QWebEngineView>

#include <optional>

namespace test {
namespace {

/// A script that is sent while the page changes its process may never be answered.
constexpr std::chrono::seconds kScriptPatience{2};

QVariant run(QWidget& view, const QString& script) {
    const auto browsers = view.findChildren<QWebEngineView*>();
    if (browsers.isEmpty())
        return {};
    const auto result = std::make_shared<std::optional<QVariant>>();
    browsers.first()->page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
    return waitFor([&] { return result->has_value(); }, kScriptPatience) ? **result : QVariant();
}

} // namespace

void startBrowser() {
    if (KVNWebViewHelper::init() != KVNWebViewHelper::kCarryOn || !KVNWebViewHelper::start())
        throw std::runtime_error("the browser did not start");
}

QString evaluate(QWidget& view, const QString& expression) {
    static int count = 0;
    const QString variable = QString("window.evaluated%1").arg(++count);
    run(view, QString("(async () => (%1))().then(String, error => 'threw ' + error).then(text => %2 = text); 0")
                  .arg(expression, variable));
    QVariant value;
    if (!waitFor([&] { return (value = run(view, variable)).type() == QVariant::String; }))
        throw std::runtime_error("no value for " + expression.toStdString());
    return value.toString();
}

void act(QWidget& view, const QString& statement) {
    if (!run(view, QString("%1; 0").arg(statement)).isValid())
        throw std::runtime_error("did not run: " + statement.toStdString());
}

bool becomesTrue(QWidget& view, const QString& expression) {
    const QString script = QString("try { Boolean(%1) } catch { false }").arg(expression);
    return waitFor([&] { return run(view, script).toBool(); });
}

} // namespace test
