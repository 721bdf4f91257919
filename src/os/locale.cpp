#include "os/locale.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <string>
#include <string_view>

namespace os {
namespace {

/// Always there: the C library has it built in.
constexpr char kFallback[] = "C.UTF-8";

constexpr struct {
    int category;
    const char* variable;
} kOtherCategories[] = {
    {LC_COLLATE, "LC_COLLATE"}, {LC_MESSAGES, "LC_MESSAGES"}, {LC_MONETARY, "LC_MONETARY"},
    {LC_NUMERIC, "LC_NUMERIC"}, {LC_TIME, "LC_TIME"},
};

bool characterTypeIsUtf8() {
    const std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "utf8";
}

/// The same language in UTF-8 where the system has it, as "de_DE.UTF-8" for "de_DE.ISO-8859-1".
std::string utf8CharacterType() {
    const std::string current = std::setlocale(LC_CTYPE, nullptr);
    const std::string language = current.substr(0, current.find_first_of(".@"));
    if (language != "C" && language != "POSIX") {
        std::string candidate = language + ".UTF-8";
        if (std::setlocale(LC_CTYPE, candidate.c_str()))
            return candidate;
    }
    return kFallback;
}

} // namespace

void useUtf8CharacterType() {
    // A locale that the system lacks leaves the C locale, which is no better.
    if (std::setlocale(LC_ALL, "") && characterTypeIsUtf8())
        return;
    const std::string characterType = utf8CharacterType();
    // LC_ALL would outweigh LC_CTYPE, so each other category takes over what it said.
    if (const char* all = std::getenv("LC_ALL"); all && *all) {
        for (const auto& other : kOtherCategories)
            ::setenv(other.variable, std::setlocale(other.category, nullptr), 1);
        ::unsetenv("LC_ALL");
    }
    ::setenv("LC_CTYPE", characterType.c_str(), 1);
    // With a category that the system lacks the whole call fails and changes nothing, here and in Qt.
    if (!std::setlocale(LC_ALL, ""))
        std::setlocale(LC_CTYPE, characterType.c_str());
}

} // namespace os
