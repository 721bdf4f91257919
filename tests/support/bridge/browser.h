#pragma once

// For tests that show real pages. Their program's main is the "browser" one.

#include <QString>

class QWidget;

namespace test {

/// Starts the browser and the bridge as the program does. app.dat must be in its final form.
void startBrowser();

/// The value of a JavaScript expression, as text, in the main frame of the page in or below that widget.
/// A promise is awaited. An exception gives "threw " and its text.
QString evaluate(QWidget& view, const QString& expression);

/// Runs a statement whose effect may take the page away, such as a click on a link, and waits only until it has run.
/// `evaluate` would wait for a result that the next document no longer holds.
void act(QWidget& view, const QString& statement);

/// Runs the event loop until the expression is true in the page, through any navigation on the way there.
[[nodiscard]] bool becomesTrue(QWidget& view, const QString& expression);

} // namespace test
