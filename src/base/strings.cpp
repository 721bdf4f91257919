#include "base/strings.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <optional>

namespace {

/// The table keeps each length in a byte.
constexpr size_t kKmpLongestPattern = 127;

QByteArray viewOf(std::string_view bytes) {
    return QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size()));
}

std::string formatList(const char* format, va_list arguments) {
    va_list again;
    va_copy(again, arguments);
    std::string text(std::max(0, std::vsnprintf(nullptr, 0, format, arguments)), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string_view trimmed(std::string_view text, char padding) {
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(padding)));
    return text.substr(0, text.find_last_not_of(padding) + 1);
}

/// The bytes that percent-encoding leaves as they are.
constexpr auto kUnreserved = [] {
    std::array<bool, 256> unreserved{};
    for (const unsigned char byte :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~"))
        unreserved[byte] = true;
    return unreserved;
}();

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr unsigned char kFirstMultiByte = 0x80;
/// Below it, continuation bytes and the leads of overlong forms.
constexpr unsigned char kFirstLead = 0xC2;

/// The lead bytes of UTF-8 sequences in ranges that end at `last`, with the length of their sequences and the range
/// that the second byte must lie in: 0xE0 and 0xF0 narrow it against overlong forms, 0xED against surrogates and 0xF4
/// against what lies above U+10FFFF. Leads above the last range begin nothing.
struct Lead {
    unsigned char last;
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};
constexpr Lead kLeads[] = {{0xDF, 2, 0x80, 0xBF}, {0xE0, 3, 0xA0, 0xBF}, {0xEC, 3, 0x80, 0xBF}, {0xED, 3, 0x80, 0x9F},
                           {0xEF, 3, 0x80, 0xBF}, {0xF0, 4, 0x90, 0xBF}, {0xF3, 4, 0x80, 0xBF}, {0xF4, 4, 0x80, 0x8F}};
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuation = 0x80;

/// The byte that "%XX" stands for.
std::optional<char> escapedByte(std::string_view escape) {
    unsigned char byte = 0;
    const bool valid =
        escape.starts_with('%') &&
        std::from_chars(escape.data() + 1, escape.data() + escape.size(), byte, 16).ptr - escape.data() == 3;
    return valid ? std::optional<char>(byte) : std::nullopt;
}

} // namespace

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string stringFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = formatList(format, arguments);
    va_end(arguments);
    return text;
}

std::string stringAppendFormat(std::string& target, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    target += formatList(format, arguments);
    va_end(arguments);
    return target;
}

std::string newUuidString() {
    return QUuid::createUuid().toString().toStdString();
}

std::string toLowerString(std::string_view text) {
    std::string lowered(text);
    for (char& byte : lowered) {
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    }
    return lowered;
}

std::string normalizeKeyword(std::string_view text) {
    std::string keyword = toLowerString(text);
    std::erase_if(keyword, [](char byte) { return byte == ' ' || byte == '+' || byte == '-'; });
    return keyword;
}

std::string trimBlanksAndNewlines(std::string_view text) {
    return std::string(trimmed(trimmed(text, ' '), '\n'));
}

std::string replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string replaced;
    std::string_view rest = text;
    for (size_t found; !from.empty() && (found = rest.find(from)) != rest.npos; rest.remove_prefix(found + from.size()))
        replaced.append(rest.substr(0, found)).append(to);
    return text = replaced.append(rest);
}

std::vector<std::string> splitString(std::string_view text, std::string_view separator) {
    if (text.empty())
        return {};
    std::vector<std::string> pieces;
    for (size_t found; !separator.empty() && (found = text.find(separator)) != text.npos;) {
        pieces.emplace_back(text.substr(0, found));
        text.remove_prefix(found + separator.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::vector<std::string> kmpSplit(std::string_view text, std::string_view separator) {
    if (text.empty() || separator.empty())
        return splitString(text, separator);
    if (separator.size() > kKmpLongestPattern) {
        std::vector<std::string> pieces = splitString(text, separator);
        if (pieces.back().empty())
            pieces.pop_back();
        return pieces;
    }
    const std::string table = kmpTable(separator);
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (int found; (found = kmpFind(text, separator, table, static_cast<int>(begin))) >= 0;) {
        pieces.emplace_back(text.substr(begin, found - begin));
        begin = found + separator.size();
    }
    if (begin < text.size())
        pieces.emplace_back(text.substr(begin));
    return pieces;
}

std::string kmpTable(std::string_view pattern) {
    if (pattern.size() > kKmpLongestPattern)
        return {};
    std::string table(pattern.size(), '\0');
    for (size_t at = 1, border = 0; at < pattern.size(); ++at) {
        while (border > 0 && pattern[at] != pattern[border])
            border = static_cast<unsigned char>(table[border - 1]);
        if (pattern[at] == pattern[border])
            ++border;
        table[at] = static_cast<char>(border);
    }
    return table;
}

int kmpFind(std::string_view text, std::string_view pattern, std::string_view table, int start) {
    if (pattern.empty() || table.size() != pattern.size() || start < 0 || text.size() > INT_MAX)
        return -1;
    for (size_t at = start, matched = 0; at < text.size(); ++at) {
        while (matched > 0 && text[at] != pattern[matched])
            matched = static_cast<unsigned char>(table[matched - 1]);
        if (text[at] == pattern[matched] && ++matched == pattern.size())
            return static_cast<int>(at + 1 - pattern.size());
    }
    return -1;
}

NumberKind numberKind(std::string_view text) {
    if (text.empty())
        return NumberKind::None;
    if (text[0] == '-')
        return NumberKind::Negative;
    if (text[0] != '0' || text.size() == 1)
        return NumberKind::Decimal;
    if (text[1] == '.')
        return NumberKind::Fraction;
    if (text[1] >= '0' && text[1] <= '7')
        return NumberKind::Octal;
    return text[1] == 'x' || text[1] == 'X' ? NumberKind::Hexadecimal : NumberKind::None;
}

int64_t stringToInt64(const std::string& text) {
    const NumberKind kind = numberKind(text);
    return std::strtoll(text.c_str(), nullptr,
                        kind == NumberKind::Octal         ? 8
                        : kind == NumberKind::Hexadecimal ? 16
                                                          : 10);
}

int stringToInt(const std::string& text) {
    return static_cast<int>(stringToInt64(text));
}

std::string base64EncodeStd(std::string_view bytes) {
    return viewOf(bytes).toBase64().toStdString();
}

std::string urlPercentEncode(std::string_view text) {
    std::string encoded(percentEncodedSize(text), '\0');
    writePercentEncoded(text, encoded.data());
    return encoded;
}

size_t percentEncodedSize(std::string_view bytes) {
    constexpr size_t kAddedByEscape = 2;
    return bytes.size() + kAddedByEscape * static_cast<size_t>(std::ranges::count_if(bytes, [](char byte) {
                              return !kUnreserved[static_cast<unsigned char>(byte)];
                          }));
}

template <class Char>
Char* writePercentEncoded(std::string_view bytes, Char* out) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr int kHighHalf = 4;
    constexpr unsigned kLowHalf = 0xF;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (kUnreserved[value]) {
            *out++ = static_cast<Char>(value);
        } else {
            *out++ = '%';
            *out++ = static_cast<Char>(kDigits[value >> kHighHalf]);
            *out++ = static_cast<Char>(kDigits[value & kLowHalf]);
        }
    }
    return out;
}

template char* writePercentEncoded(std::string_view, char*);
template char16_t* writePercentEncoded(std::string_view, char16_t*);

bool isPlainUtf8(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark))
        return false;
    const auto* byte = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = byte + bytes.size();
    while (byte != end) {
        if (*byte < kFirstMultiByte) {
            ++byte;
            continue;
        }
        const auto lead = std::ranges::find_if(kLeads, [&](const Lead& lead) { return *byte <= lead.last; });
        if (*byte < kFirstLead || lead == std::end(kLeads) || end - byte < lead->length || byte[1] < lead->secondLow ||
            byte[1] > lead->secondHigh || !std::all_of(byte + 2, byte + lead->length, [](unsigned char next) {
                return (next & kContinuationMask) == kContinuation;
            }))
            return false;
        byte += lead->length;
    }
    return true;
}

std::string urlPercentDecode(std::string_view text) {
    // Qt would decode whatever two characters follow a "%", and so garble a name such as "100% done".
    constexpr size_t kEscapeLength = 3;
    std::string decoded;
    while (!text.empty()) {
        const std::optional<char> byte = escapedByte(text.substr(0, kEscapeLength));
        decoded += byte.value_or(text.front());
        text.remove_prefix(byte ? kEscapeLength : 1);
    }
    return toQString(decoded).toStdString();
}

std::string htmlEscapeStd(std::string_view text) {
    return toQString(text).toHtmlEscaped().toStdString();
}

bool isHttpUrl(const QString& url) {
    return url.startsWith("http://", Qt::CaseInsensitive) || url.startsWith("https://", Qt::CaseInsensitive);
}
