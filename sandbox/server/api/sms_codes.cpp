#include "sandbox/server/api/sms_codes.h"

#include "sandbox/server/api/captcha_pictures.h"
#include "sandbox/server/world/world.h"

#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

using nlohmann::json;

constexpr int kRefused = 400;
constexpr int kCodeLength = 6;
constexpr int kIdLength = 20;
/// How many pixels a piece may miss its gap by.
constexpr int kTolerance = 10;
constexpr char kDataUrlHead[] = "data:image/png;base64,";

bool endsAt(const json& track, int gapX) {
    const json& events = track.at("trackList");
    return track.at("bgImageWidth") == SliderPuzzle::kWidth && events.size() > 1 &&
           events.front().at("type") == "down" && events.back().at("type") == "up" &&
           std::abs(events.back().at("x").get<int>() - gapX) <= kTolerance;
}

} // namespace

SmsCodes::SmsCodes(HttpServer& http, World& world) : world_(world) {
    http.route(kNewPuzzle, [this](const HttpRequest&) { return newPuzzle(); });
    http.route(kJudgeTrack, [this](const HttpRequest& request) { return judgeTrack(request.json()); });
    http.route(kSend, [this](const HttpRequest& request) { return send(request.json()); });
}

void SmsCodes::onSent(Listener listener) {
    const std::lock_guard lock(world_.mutex);
    listener_ = std::move(listener);
}

std::string SmsCodes::codeOf(const std::string& phone) {
    const std::lock_guard lock(world_.mutex);
    return codes_.contains(phone) ? codes_.at(phone) : std::string();
}

int SmsCodes::latestGap() {
    const std::lock_guard lock(world_.mutex);
    return latestGap_;
}

Account* SmsCodes::redeem(const std::string& phone, const std::string& code) {
    const std::lock_guard lock(world_.mutex);
    if (code.empty() || code != codeOf(phone))
        return nullptr;
    codes_.erase(phone);
    return world_.accountByMobile(phone);
}

HttpResponse SmsCodes::newPuzzle() {
    const SliderPuzzle puzzle = drawSliderPuzzle();
    const std::string id = randomDigits(kIdLength);
    const std::lock_guard lock(world_.mutex);
    gaps_[id] = latestGap_ = puzzle.gapX;
    return HttpResponse::success({{"generatorId", id},
                                  {"captcha",
                                   {{"bgImage", kDataUrlHead + puzzle.background},
                                    {"bgImageWidth", SliderPuzzle::kWidth},
                                    {"bgImageHeight", SliderPuzzle::kHeight},
                                    {"sliderImage", puzzle.strip},
                                    {"sliderImageWidth", SliderPuzzle::kStripWidth},
                                    {"sliderImageHeight", SliderPuzzle::kHeight}}}});
}

HttpResponse SmsCodes::judgeTrack(const json& body) {
    const json& track = body.at("imageCaptchaTrack");
    const std::lock_guard lock(world_.mutex);
    const auto gap = gaps_.extract(body.at("generatorId").get<std::string>());
    if (!gap || track.at("generatorId") != gap.key() || !endsAt(track, gap.mapped()))
        return HttpResponse::failure(kRefused, "验证失败");
    return HttpResponse::success({{"data", *passes_.insert(randomDigits(kIdLength)).first}});
}

HttpResponse SmsCodes::send(const json& body) {
    const std::string phone = body.at("account");
    const std::lock_guard lock(world_.mutex);
    if (!passes_.erase(body.at("validateCode").get<std::string>()))
        return HttpResponse::failure(kRefused, "请先完成滑块验证");
    if (!world_.accountByMobile(phone))
        return HttpResponse::failure(kRefused, "该手机号未注册");
    codes_[phone] = randomDigits(kCodeLength);
    if (listener_)
        listener_(phone, codes_[phone]);
    return HttpResponse::success();
}

} // namespace sandbox
