#pragma once

// Text helpers. A std::string is UTF-8 throughout the program.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Keeps NUL bytes, unlike QString's conversions from char pointers and QByteArray.
QString toQString(std::string_view text);

/// printf into a string; empty when the format cannot be carried out.
[[gnu::format(printf, 1, 2)]] std::string stringFormat(const char* format, ...);
[[gnu::format(printf, 2, 3)]] std::string stringAppendFormat(std::string& target, const char* format, ...);

/// A random UUID with braces and hyphens.
std::string newUuidString();

std::string toLowerString(std::string_view text);
/// Lower-cased, without blanks, "+" and "-": the form in which phone numbers and search keys are compared.
std::string normalizeKeyword(std::string_view text);
/// Trims blanks, then line feeds.
std::string trimBlanksAndNewlines(std::string_view text);
/// Changes `text`, and returns a copy of it.
std::string replaceAll(std::string& text, std::string_view from, std::string_view to);

/// "a,b," gives "a", "b" and "". An empty text gives no pieces.
std::vector<std::string> splitString(std::string_view text, std::string_view separator);
/// As splitString, but without the empty piece after a final separator.
std::vector<std::string> kmpSplit(std::string_view text, std::string_view separator);

/// The longest proper border of each prefix of the pattern, a byte for each: empty for a pattern over 127 bytes, whose
/// lengths would not fit.
std::string kmpTable(std::string_view pattern);
/// Where the pattern first occurs at or after `start`, or -1. `table` is the pattern's `kmpTable`; an empty pattern,
/// or one that the table does not belong to, is never found.
int kmpFind(std::string_view text, std::string_view pattern, std::string_view table, int start = 0);

enum class NumberKind { None, Negative, Decimal, Octal, Hexadecimal, Fraction };

/// What the first two characters promise.
NumberKind numberKind(std::string_view text);
/// Reads as far as it can; "017" is octal and "0x1F" hexadecimal.
int64_t stringToInt64(const std::string& text);
int stringToInt(const std::string& text);

std::string base64EncodeStd(std::string_view bytes);
std::string urlPercentEncode(std::string_view text);
/// How long the text of urlPercentEncode is: letters, digits and "-._~" stay, any other byte takes three characters.
size_t percentEncodedSize(std::string_view bytes);
/// Writes the text of urlPercentEncode from `out` on, which has room for percentEncodedSize(bytes) characters, and
/// returns where it ends: a text of megabytes can so go straight into the string that carries it.
template <class Char>
Char* writePercentEncoded(std::string_view bytes, Char* out);
/// Whether the bytes are UTF-8 as QString::fromUtf8 keeps them unchanged: every sequence complete and in its shortest
/// form, no surrogate, nothing above U+10FFFF, and no byte-order mark in front, which it drops.
bool isPlainUtf8(std::string_view bytes);
std::string urlPercentDecode(std::string_view text);
std::string htmlEscapeStd(std::string_view text);

/// Whether the text starts with "http://" or "https://", in any case.
bool isHttpUrl(const QString& url);
