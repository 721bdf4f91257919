#include "web/bridge/mock_table.h"

#include "base/files.h"
#include "base/json.h"
#include "base/strings.h"

#include <nlohmann/json.hpp>

namespace {

/// A member of the file that is no pattern. Mocked requests take the program's own proxy.
constexpr char kProxyMember[] = "httpProxy";

} // namespace

void MockTable::load(const QString& path) {
    const nlohmann::json file = jsonParse(readWholeFile(path).value_or("").toStdString());
    const std::lock_guard lock(mutex_);
    entries_.clear();
    if (!file.is_object())
        return;
    for (const auto& [pattern, destination] : file.items()) {
        if (!destination.is_string())
            break;
        if (pattern != kProxyMember)
            entries_.push_back({QRegExp(toQString(pattern)), destination});
    }
}

std::string MockTable::find(const std::string& url) const {
    const std::lock_guard lock(mutex_);
    if (entries_.empty())
        return {};
    const QString text = toQString(url);
    const auto found = std::ranges::find_if(entries_, [&](const Entry& entry) {
        return entry.pattern.pattern() == text || entry.pattern.indexIn(text) >= 0;
    });
    return found == entries_.end() ? std::string() : found->destination;
}
