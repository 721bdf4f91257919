#pragma once

#include "base/singleton.h"

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

/// The user-visible texts of the business layers, from sdklocalizations_zh_CN.dat beside the program.
class SDKLocalizationHelper : public KVNS::Singleton<SDKLocalizationHelper> {
public:
    SDKLocalizationHelper();

    /// The key itself when the table lacks it.
    static std::string localize(const std::string& key);
    /// The text with its placeholders filled, in order.
    static std::string localize(const std::string& key, std::initializer_list<std::string> arguments);

private:
    std::map<std::string, std::string> texts_;
};

/// Replaces each "%s", "%d" and "%@" by the next argument, or by nothing when there is none left. The texts can be
/// edited after the program is built, so they are never handed to printf.
std::string fillPlaceholders(std::string_view text, std::initializer_list<std::string> arguments);
