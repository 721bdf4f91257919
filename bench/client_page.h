#pragma once

// What the benchmarks that run the whole client read of its page and of the sandbox's account.

#include "tests/support/client/client.h"

#include <optional>
#include <ranges>

namespace bench {

/// Null while the page cannot be read, as before it has loaded.
inline std::optional<nlohmann::json> tryEvaluate(test::Client& client, const QString& expression) {
    try {
        return client.page().evaluate(expression);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// How many elements of the page match the selector; 0 while the page cannot be read.
inline int shown(test::Client& client, const char* selector) {
    const auto count = tryEvaluate(client, QString("document.querySelectorAll('%1').length").arg(selector));
    return count && count->is_number() ? count->get<int>() : 0;
}

inline constexpr char kChatRows[] = "#chat-list > li";

/// The chats that the employee's chat list shows once it has caught up.
inline std::vector<const sandbox::Chat*> employeeChats(const sandbox::World& world) {
    std::vector<const sandbox::Chat*> chats;
    for (const sandbox::Chat& chat : world.chats | std::views::values) {
        if (chat.seats.contains(sandbox::kEmployee) && !chat.messages.empty())
            chats.push_back(&chat);
    }
    return chats;
}

} // namespace bench
