#pragma once

#include <string>
#include <string_view>

struct PinyinOptions {
    bool initialsOnly = false;
    /// Every reading of a character, not only the common one.
    bool keepAlternatives = false;
    bool capitaliseFirst = false;
    bool upperCase = false;
    /// An apostrophe after each syllable.
    bool apostrophe = false;
    /// Drops what is neither ASCII nor a Chinese character.
    bool skipOthers = false;
    /// Of ASCII, keeps only the letters.
    bool lettersOnly = false;
};

/// Toneless pinyin: one alternative for each combination of readings, separated by blanks. False when the
/// combinations outgrew 5120 bytes; `result` then holds them up to the character before.
bool convertUtf8ToPinyin(std::string_view text, std::string& result, const PinyinOptions& options);

/// Extends each blank-separated alternative by each "|"-separated reading, unless that would outgrow the limit.
[[nodiscard]] bool appendPinyinSyllable(std::string& alternatives, std::string_view syllable);

/// The search key of a name: its full readings, then its initials. "长城" gives "changcheng|zhangcheng|cc|zc".
std::string utf8ToPinyin(std::string_view text);
