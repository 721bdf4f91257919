#include "base/pinyin.h"

#include "base/files.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kResultLimit = 5120;
constexpr char32_t kFirstCharacter = 0x4E00;
constexpr size_t kCharacterCount = 20902;

template <class Visit>
void forEachPiece(std::string_view text, char separator, Visit visit) {
    for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1))
        visit(text.substr(0, end));
    visit(text);
}

/// The readings of each character, a line each; made by scripts/make-pinyin-table.
struct Table {
    std::string text;
    /// Into the text: a string of its own for each of the twenty thousand lines kept a megabyte for good.
    std::vector<std::string_view> lines;
};

const std::vector<std::string_view>& table() {
    static const Table* const table = [] {
        auto* made = new Table{readWholeFile(":/pinyin/readings.txt").value_or(QByteArray()).toStdString(), {}};
        // The file ends with a line's end, after which there is no line.
        std::string_view text = made->text;
        if (text.ends_with('\n'))
            text.remove_suffix(1);
        made->lines.reserve(kCharacterCount);
        forEachPiece(text, '\n', [&](std::string_view line) { made->lines.push_back(line); });
        return made;
    }();
    return table->lines;
}

size_t sequenceLength(char lead) {
    const int ones = std::countl_one(static_cast<unsigned char>(lead));
    return ones >= 2 && ones <= 6 ? ones : 1;
}

const std::string_view* readingsOf(std::string_view sequence) {
    if (sequence.size() != 3)
        return nullptr;
    const char32_t character = (sequence[0] & 0x0F) << 12 | (sequence[1] & 0x3F) << 6 | (sequence[2] & 0x3F);
    const size_t index = character - kFirstCharacter;
    return index < std::min(kCharacterCount, table().size()) ? &table()[index] : nullptr;
}

std::string styled(std::string_view readings, const PinyinOptions& options) {
    std::string syllable;
    bool atStart = true;
    for (const char letter : options.keepAlternatives ? readings : readings.substr(0, readings.find('|'))) {
        const bool raise = options.upperCase || (options.capitaliseFirst && atStart);
        if (atStart || letter == '|' || !options.initialsOnly)
            syllable += raise ? static_cast<char>(std::toupper(letter)) : letter;
        atStart = letter == '|';
    }
    return syllable;
}

bool keepsAsItIs(char lead, const PinyinOptions& options) {
    if (static_cast<unsigned char>(lead) >= 0x80)
        return !options.skipOthers;
    return !options.lettersOnly || (lead >= 'a' && lead <= 'z') || (lead >= 'A' && lead <= 'Z');
}

} // namespace

bool appendPinyinSyllable(std::string& alternatives, std::string_view syllable) {
    std::string extended;
    forEachPiece(alternatives, ' ', [&](std::string_view start) {
        forEachPiece(syllable, '|', [&](std::string_view reading) { extended.append(start).append(reading) += ' '; });
    });
    extended.pop_back();
    if (extended.size() >= kResultLimit)
        return false;
    alternatives = std::move(extended);
    return true;
}

bool convertUtf8ToPinyin(std::string_view text, std::string& result, const PinyinOptions& options) {
    result.clear();
    while (!text.empty() && sequenceLength(text.front()) <= text.size()) {
        const std::string_view sequence = text.substr(0, sequenceLength(text.front()));
        text.remove_prefix(sequence.size());
        if (const std::string_view* readings = readingsOf(sequence)) {
            if (!appendPinyinSyllable(result, styled(*readings, options)) ||
                (options.apostrophe && !appendPinyinSyllable(result, "'")))
                return false;
        } else if (keepsAsItIs(sequence.front(), options) && !appendPinyinSyllable(result, sequence)) {
            return false;
        }
    }
    return true;
}

std::string utf8ToPinyin(std::string_view text) {
    PinyinOptions options{.keepAlternatives = true, .skipOthers = true, .lettersOnly = true};
    std::string key;
    convertUtf8ToPinyin(text, key, options);

    options.initialsOnly = true;
    std::string initials;
    convertUtf8ToPinyin(text, initials, options);

    key += '|' + initials;
    std::ranges::replace(key, ' ', '|');
    return key;
}
