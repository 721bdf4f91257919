#include "store/searchengine/text_units.h"

namespace KVNSearchEngine {

CharClass charClass(char16_t unit) {
    constexpr std::u16string_view kIgnored = u" &()+-";

    if (unit < u'0') {
        if (unit == u'.')
            return CharClass::Indexed;
        return kIgnored.find(unit) == kIgnored.npos ? CharClass::WordBreak : CharClass::Ignored;
    }
    const bool asciiTail = unit >= 0x7B && unit <= 0x7F;
    const bool cjkPunctuation = unit >= 0x3000 && unit <= 0x303F;
    const bool fullWidthForm = unit >= 0xFF00;
    return asciiTail || cjkPunctuation || fullWidthForm ? CharClass::WordBreak : CharClass::Indexed;
}

char16_t decodeUtf8Unit(std::string_view text, size_t& position) {
    if (position >= text.size())
        return 0;
    const auto lead = static_cast<uint8_t>(text[position++]);
    const size_t left = text.size() - position;
    const auto continuation = [&] { return text[position++] & 0x3F; };

    if (lead < 0x7F)
        return lead;
    if ((lead & 0xE0) == 0xC0 && left >= 1)
        return static_cast<char16_t>((lead & 0x1F) << 6 | continuation());
    if (lead >= 0xE0 && left >= 2) {
        const int middle = continuation();
        return static_cast<char16_t>((lead & 0x0F) << 12 | middle << 6 | continuation());
    }
    return 0;
}

char16_t nextFoldedUnit(std::string_view text, size_t& position) {
    const char16_t unit = decodeUtf8Unit(text, position);
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

} // namespace KVNSearchEngine
