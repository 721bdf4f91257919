#pragma once

// What the benchmarks that run the whole client read of its page and of the sandbox's account.

#include "bench/drawn.h"
#include "tests/support/client/client.h"

#include <QTest>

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

/// As tryEvaluate, for an expression that waits in the page for what it asks: after a failure, such as a page that
/// loads meanwhile, it lets a moment pass, so that asking again does not load the page that is measured.
inline std::optional<nlohmann::json> evaluateWaiting(test::Client& client, const QString& expression) {
    constexpr int kPauseMs = 20;
    auto value = tryEvaluate(client, expression);
    if (!value)
        QTest::qWait(kPauseMs);
    return value;
}

/// How many elements of the page match the selector; 0 while the page cannot be read.
inline int shown(test::Client& client, const char* selector) {
    const auto count = tryEvaluate(client, QString("document.querySelectorAll('%1').length").arg(selector));
    return count && count->is_number() ? count->get<int>() : 0;
}

inline constexpr char kChatRows[] = "#chat-list > li";

/// Kept in the page as `shownLog`: what each frame that followed a change of the chat list drew (its rows, its
/// badges and the unread counts that they add up to) and when it was drawn, so that a benchmark reads the time of
/// the first frame that showed what it waits for, however late it asks. The first record is `late` where the list
/// had rows already when the log began. `first(test, patience)` gives the first record that the test accepts, or null
/// after the patience in milliseconds. `watchListing(orgId, deptId, members)` asks the client's store through the
/// page's bridge, as the directory does when it is opened, for the department's members, once and again each time
/// the directory has synchronised, and keeps in `listedAt` when it first lists that many; it gives the first answer.
inline const QString kShownLog = QString(R"((() => {
  if (window.shownLog) return;
  %1
  const log = { records: [], listedAt: null };
  window.shownLog = log;
  const waiting = new Set();
  const told = () => waiting.forEach((check) => check());
  let list = null;
  let due = false;
  const look = () => {
    due = false;
    const badges = list.querySelectorAll('.badge');
    let unread = 0;
    for (const badge of badges) unread += Number(badge.textContent);
    return { rows: list.children.length, badges: badges.length, unread };
  };
  const record = (seen, at) => {
    const last = log.records[log.records.length - 1];
    if (last && last.rows === seen.rows && last.badges === seen.badges && last.unread === seen.unread) return;
    log.records.push({ ...seen, at });
    told();
  };
  const changed = () => {
    if (due) return;
    due = true;
    drawn(look, record);
  };
  const watch = new MutationObserver(() => {
    if (!list) {
      list = document.getElementById('chat-list');
      if (!list) return;
      watch.disconnect();
      watch.observe(list, { childList: true, subtree: true, characterData: true });
    }
    changed();
  });
  list = document.getElementById('chat-list');
  if (list) {
    watch.observe(list, { childList: true, subtree: true, characterData: true });
    due = true;
    drawn(look, (seen, at) => record({ ...seen, late: seen.rows > 0 }, at));
  } else {
    watch.observe(document, { childList: true, subtree: true });
  }
  log.first = (test, patience) => new Promise((resolve) => {
    const check = () => {
      const found = log.records.find(test);
      if (!found) return false;
      waiting.delete(check);
      resolve(found);
      return true;
    };
    if (check()) return;
    waiting.add(check);
    setTimeout(() => {
      waiting.delete(check);
      resolve(null);
    }, patience);
  });
  let listing = null;
  log.watchListing = (orgId, deptId, members) => {
    if (!listing) {
      listing = import(new URL('js/bridge.js', location.href).href).then(({ call, listen }) => {
        const ask = () => call('contact', 'getDeptsAndUsersByOrgIdAndDeptId', { orgId, deptId }).then((answer) => {
          if (log.listedAt !== null || answer.users.length < members) return;
          log.listedAt = performance.timeOrigin + performance.now();
          told();
        });
        listen('contact.user.syncfinish', () => ask().catch(() => {}));
        return ask();
      }).catch((error) => {
        listing = null;
        throw error;
      });
    }
    return listing;
  };
})())")
                                     .arg(kDrawnScript);

/// The expression, in a page that is given kShownLog first where it has none yet: a document that began as the
/// debugging connection was made may have missed it.
inline QString withShownLog(const QString& expression) {
    return kShownLog + ";\n" + expression;
}

/// How long one evaluation waits in the page for what it asks, well within the debugging connection's patience.
inline constexpr int kPagePatienceMs = 10'000;

/// The first record of the page's `shownLog` that the JavaScript function `test` accepts, waited for in the page for
/// `patienceMs`; none after it, or while the page cannot be read, as before it has loaded. Throws when the record has
/// no time of its own: the late first one of a log, or one whose clock had moved. The page must be given kShownLog
/// before the client starts.
inline std::optional<nlohmann::json> shownWithinPatience(test::Client& client, const QString& test,
                                                         int patienceMs = kPagePatienceMs) {
    auto found = evaluateWaiting(client, withShownLog(QString("shownLog.first(%1, %2)").arg(test).arg(patienceMs)));
    if (!found || !found->is_object())
        return std::nullopt;
    if (found->value("late", false) || !found->at("at").is_number())
        throw std::runtime_error("the page did not stamp when it showed " + test.toStdString());
    return found;
}

/// As `shownWithinPatience`, waiting until `deadline`, and throwing then.
inline nlohmann::json firstShown(test::Client& client, const QString& test,
                                 std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto found = shownWithinPatience(client, test))
            return *std::move(found);
    }
    throw std::runtime_error("the page did not show " + test.toStdString());
}

/// The chats that the employee's chat list shows once it has caught up.
inline std::vector<const sandbox::Chat*> employeeChats(const sandbox::World& world) {
    std::vector<const sandbox::Chat*> chats;
    for (const auto& [chatId, chat] : world.chats) {
        if (chat.seats.contains(sandbox::kEmployee) && !chat.messages.empty())
            chats.push_back(&chat);
    }
    return chats;
}

/// Each chat that the page lists once the client has caught up, as the floor's bare view draws it: the group's id or
/// the peer's name, the text and time of the newest message, and the unread count.
inline QByteArray caughtUpRows(sandbox::World& world) {
    nlohmann::json rows = nlohmann::json::array();
    for (const sandbox::Chat* chat : employeeChats(world)) {
        const sandbox::Message* newest = nullptr;
        chat->visitVisible(sandbox::kEmployee, 0, [&](const sandbox::Message& message) {
            newest = &message;
            return false;
        });
        rows.push_back(
            {chat->groupId != 0 ? std::to_string(chat->groupId) : world.account(chat->peerOf(sandbox::kEmployee))->name,
             newest ? newest->content : "", newest ? newest->sendTime : 0, chat->unreadCount(sandbox::kEmployee)});
    }
    return QByteArray::fromStdString(rows.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
}

/// The employee's unread messages as the server counts them.
inline int unreadOnServer(sandbox::Sandbox& platform) {
    const auto world = platform.world();
    int unread = 0;
    for (const sandbox::Chat* chat : employeeChats(*world))
        unread += chat->unreadCount(sandbox::kEmployee);
    return unread;
}

} // namespace bench
