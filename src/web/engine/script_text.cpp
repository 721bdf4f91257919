#include "web/engine/script_text.h"

namespace engine {
namespace {

bool needsEscape(QChar character) {
    return character < ' ' || character == '\\' || character == '\'' || character == '"' ||
           character == QChar::LineSeparator || character == QChar::ParagraphSeparator;
}

} // namespace

QString scriptLiteral(const QString& text) {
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
