#include "web/engine/script_text.h"

#include <algorithm>

namespace engine {
namespace {

bool needsEscape(QChar character) {
    return character < ' ' || character == '\\' || character == '\'' || character == '"' ||
           character == QChar::LineSeparator || character == QChar::ParagraphSeparator;
}

} // namespace

QString scriptLiteral(const QString& text) {
    if (std::none_of(text.begin(), text.end(), needsEscape))
        return '\'' + text + '\'';
    QString literal = "'";
    for (const QChar character : text) {
        if (needsEscape(character))
            literal += QString::asprintf("\\u%04x", character.unicode());
        else
            literal += character;
    }
    return literal + '\'';
}

} // namespace engine
