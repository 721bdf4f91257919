#include "base/sdk_localization.h"

#include "base/files.h"
#include "base/global_config.h"
#include "base/json.h"

#include <nlohmann/json.hpp>

SDKLocalizationHelper::SDKLocalizationHelper() {
    const auto file = readWholeFile(KVNGlobalConfig::appDirPath() + "sdklocalizations_zh_CN.dat");
    const nlohmann::json table = jsonParse(file.value_or(QByteArray()).toStdString());
    if (!table.is_object())
        return;
    for (const auto& [key, text] : table.items()) {
        if (!text.is_string())
            break;
        texts_[key] = text.get<std::string>();
    }
}

std::string SDKLocalizationHelper::localize(const std::string& key) {
    const auto& texts = instance()->texts_;
    const auto found = texts.find(key);
    return found == texts.end() ? key : found->second;
}

std::string SDKLocalizationHelper::localize(const std::string& key, std::initializer_list<std::string> arguments) {
    return fillPlaceholders(localize(key), arguments);
}

std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string> arguments) {
    std::string filled;
    const std::string* next = arguments.begin();
    while (!text.empty()) {
        const std::string_view pair = text.substr(0, 2);
        const bool placeholder = pair == "%s" || pair == "%d" || pair == "%@";
        if (!placeholder)
            filled += text.front();
        else if (next != arguments.end())
            filled += *next++;
        text.remove_prefix(placeholder || pair == "%%" ? 2 : 1);
    }
    return filled;
}
