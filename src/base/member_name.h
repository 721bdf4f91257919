#pragma once

#include <string_view>

/// The name of a data member as it is declared: memberName<&Chat::draft>() is "draft". With it a field list need not
/// spell each name a second time.
template <auto Member>
consteval auto memberName() {
    // The compiler's description of this function ends with "... Member = &Chat::draft]".
    const std::string_view description = __PRETTY_FUNCTION__;
    const size_t start = description.rfind(':') + 1;
    return description.substr(start, description.find_first_of(")]", start) - start);
}
