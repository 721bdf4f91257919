#pragma once

#include <QString>

namespace engine {

/// The text as a JavaScript string literal in single quotes, which no text can break out of.
QString scriptLiteral(const QString& text);

} // namespace engine
