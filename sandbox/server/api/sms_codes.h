#pragma once

#include "sandbox/server/http/http_server.h"

#include <set>

namespace sandbox {

struct Account;
class World;

/// The SMS codes, and the slider puzzles that have to be solved for them. Any thread may call it.
class SmsCodes {
public:
    static constexpr char kNewPuzzle[] = "/baas-login/captcha/generate";
    static constexpr char kJudgeTrack[] = "/baas-login/captcha/validate";
    static constexpr char kSend[] = "/baas-login/login/sendSmsCode";

    using Listener = std::function<void(const std::string& phone, const std::string& code)>;

    SmsCodes(HttpServer& http, World& world);

    /// Stands in for the phones.
    void onSent(Listener listener);
    /// The unused one that was last sent to the phone; empty when there is none.
    std::string codeOf(const std::string& phone);
    /// Where the gap of the latest puzzle is, in the pixels of its picture.
    int latestGap();

    /// Uses the code up, and gives the phone's account. Null for a wrong code.
    Account* redeem(const std::string& phone, const std::string& code);

private:
    HttpResponse newPuzzle();
    HttpResponse judgeTrack(const nlohmann::json& body);
    HttpResponse send(const nlohmann::json& body);

    World& world_;
    Listener listener_;
    /// Those of the puzzles that nobody has tried yet, by id.
    std::map<std::string, int> gaps_;
    int latestGap_ = 0;
    /// Each proves one solved puzzle.
    std::set<std::string> passes_;
    std::map<std::string, std::string> codes_;
};

} // namespace sandbox
