#pragma once

// What the benchmarks that run the whole client read of its page and of the sandbox's account.

#include "tests/support/client/client.h"

#include <optional>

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
    for (const auto& [chatId, chat] : world.chats) {
        if (chat.seats.contains(sandbox::kEmployee) && !chat.messages.empty())
            chats.push_back(&chat);
    }
    return chats;
}

/// The employee's unread messages as the server counts them.
inline int unreadOnServer(sandbox::Sandbox& platform) {
    const auto world = platform.world();
    int unread = 0;
    for (const sandbox::Chat* chat : employeeChats(*world))
        unread += chat->unreadCount(sandbox::kEmployee);
    return unread;
}

/// The counts in the chat list's badges, added up.
inline int unreadShown(test::Client& client) {
    const auto sum = bench::tryEvaluate(client, "[...document.querySelectorAll('#chat-list .badge')]"
                                                ".reduce((sum, badge) => sum + Number(badge.textContent), 0)");
    return sum && sum->is_number() ? sum->get<int>() : -1;
}

} // namespace bench
