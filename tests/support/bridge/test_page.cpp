#include "tests/support/bridge/test_page.h"

#include "base/json.h"
#include "base/strings.h"
#include "tests/support/wait.h"
#include "web/bridge/js_process_manager.h"

#include <fmt/format.h>

namespace test {

/// The dispatcher may hold it a little longer than the TestPage lives.
class TestPage::Recorder final : public BridgePage {
public:
    Recorder(QWidget* host, KVNWindowHolderDelegate* holder) : host_(host), holder_(holder) {}

    void ExecuteJSCallback(const std::string& callbackId, const std::string& errMsg,
                           const std::string& result) override {
        const std::lock_guard lock(mutex);
        answers[callbackId].push_back({errMsg, result});
    }

    void ExecuteJSEvent(const std::string& eventId, const std::string& data) override {
        const std::lock_guard lock(mutex);
        events[eventId].push_back(data);
    }

    void sendWindowCommand(const QString& command, const QString& param) override {
        note((command + ' ' + param).toStdString());
    }

    void SetShowContextMenu(bool show) override { note("SetShowContextMenu " + std::to_string(show)); }
    void SetFocus(bool focus) override { note("SetFocus " + std::to_string(focus)); }
    void ShowJsVersion() override { note("ShowJsVersion"); }

    KVNWindowHolderDelegate* holder() const override { return holder_; }
    QWidget* hostWidget() const override { return host_; }
    bool isDevTools() const override { return false; }

    std::mutex mutex;
    std::map<std::string, std::vector<Answer>> answers;
    std::map<std::string, std::vector<std::string>> events;
    std::vector<std::string> requests;

private:
    void note(std::string request) {
        const std::lock_guard lock(mutex);
        requests.push_back(std::move(request));
    }

    QWidget* const host_;
    KVNWindowHolderDelegate* const holder_;
};

nlohmann::json Answer::json() const {
    return jsonParse(result);
}

TestPage::TestPage(QWidget* host, KVNWindowHolderDelegate* holder)
    : key_(newUuidString()), recorder_(std::make_shared<Recorder>(host, holder)) {
    KVNJSProcessManager::instance()->addHandler(key_, recorder_);
}

TestPage::~TestPage() {
    KVNJSProcessManager::instance()->removeHandler(key_);
}

Answer TestPage::call(const std::string& module, const std::string& method, const nlohmann::json& params) {
    return await(send(module, method, params));
}

std::string TestPage::send(const std::string& module, const std::string& method, const nlohmann::json& params) {
    return sendText(module, method, params.dump());
}

std::string TestPage::sendText(const std::string& module, const std::string& method, const std::string& params) {
    const KVNWebJSDataPtr call = makeNativeCall(module, method, params, key_);
    std::string callbackId = fmt::format("{}.{} #{}", module, method, ++callCount_);
    call->callbackId = callbackId;
    call->noAnswer = false;
    KVNJSProcessManager::instance()->handleJSCall(call);
    return callbackId;
}

Answer TestPage::await(const std::string& callbackId, size_t index) {
    if (!waitFor([&] { return answers(callbackId).size() > index; }))
        throw std::runtime_error("no answer to " + callbackId);
    return answers(callbackId)[index];
}

std::vector<Answer> TestPage::answers(const std::string& callbackId) const {
    const std::lock_guard lock(recorder_->mutex);
    return recorder_->answers[callbackId];
}

void TestPage::listen(const std::string& eventId) {
    send("system", "addListener", {{"messageId", eventId}});
}

nlohmann::json TestPage::nextEvent(const std::string& eventId) {
    const size_t index = eventsTaken_[eventId]++;
    if (!waitFor([&] { return events(eventId).size() > index; }))
        throw std::runtime_error("no event " + eventId);
    const std::string data = events(eventId)[index];
    return nlohmann::json::accept(data) ? nlohmann::json::parse(data) : nlohmann::json(data);
}

std::vector<std::string> TestPage::events(const std::string& eventId) const {
    const std::lock_guard lock(recorder_->mutex);
    return recorder_->events[eventId];
}

std::vector<std::string> TestPage::requests() const {
    const std::lock_guard lock(recorder_->mutex);
    return recorder_->requests;
}

} // namespace test
