#pragma once

#include <QWidget>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

class KVNWindowHolderDelegate;

namespace test {

/// What a page's onCallback is given.
struct Answer {
    std::string errMsg;
    std::string result;

    /// The result; null when it is no JSON.
    nlohmann::json json() const;
};

/// A page without a browser, known to the real dispatcher for as long as this object lives. For the GUI thread.
/// What waits runs the event loop, and throws when nothing comes.
///
///     test::TestPage page;
///     page.listen("chat.message.receivenewmsg");
///     EXPECT_EQ(page.call("chat", "deleteChat", {{"chatId", "u7"}}).json()["retcode"], 0);
///     const nlohmann::json news = page.nextEvent("chat.message.receivenewmsg");
class TestPage {
public:
    /// The widget and the holder stand for the window around the page.
    explicit TestPage(QWidget* host = nullptr, KVNWindowHolderDelegate* holder = nullptr);
    ~TestPage();

    const std::string& key() const { return key_; }

    /// Waits for the first answer.
    Answer call(const std::string& module, const std::string& method,
                const nlohmann::json& params = nlohmann::json::object());
    /// These two do not wait. They return the callback identifier.
    std::string send(const std::string& module, const std::string& method,
                     const nlohmann::json& params = nlohmann::json::object());
    std::string sendText(const std::string& module, const std::string& method, const std::string& params);
    Answer await(const std::string& callbackId, size_t index = 0);
    /// So far.
    std::vector<Answer> answers(const std::string& callbackId) const;

    /// In force when this returns.
    void listen(const std::string& eventId);
    /// Waits for the oldest event that this function has not yet returned. Data that is no JSON comes as a JSON text.
    nlohmann::json nextEvent(const std::string& eventId);
    /// The data of all of them so far.
    std::vector<std::string> events(const std::string& eventId) const;

    /// All else that was asked of the page, in order: "closeWindow {}", "SetFocus 1", "ShowJsVersion" and the like.
    std::vector<std::string> requests() const;

private:
    class Recorder;

    const std::string key_;
    const std::shared_ptr<Recorder> recorder_;
    std::map<std::string, size_t> eventsTaken_;
    int callCount_ = 0;
};

} // namespace test
