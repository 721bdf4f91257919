#include "sandbox/server/api/avatars.h"

#include "sandbox/server/api/caller.h"
#include "sandbox/server/http/http_server.h"

#include <QBuffer>
#include <QPainter>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

constexpr char kStockPortrait[] = "/ai-open-platform/static/image/avatar2.29d53da8.png";
constexpr char kGatewayFile[] = "/rivivi-cgw/aiapps/oa/report/AiHelper/getFile";
constexpr int kSide = 128;
constexpr QRect kHead(40, 24, 48, 48);
constexpr QRect kShoulders(20, 80, 88, 96);
constexpr QRgb kStockColor = 0x8B7CFF;

HttpResponse portrait(QRgb background) {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(QColor(background));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(kHead);
    painter.drawEllipse(kShoulders);
    painter.end();
    QBuffer png;
    image.save(&png, "PNG");
    return HttpResponse::text(png.data().toStdString(), "image/png");
}

} // namespace

void serveAvatars(HttpServer& http, World& world) {
    http.route(kStockPortrait, [](const HttpRequest&) { return portrait(kStockColor); });
    http.route(kGatewayFile, [&world](const HttpRequest& request) {
        const std::lock_guard lock(world.mutex);
        if (callerOf(world, request).empty())
            return HttpResponse::error(401);
        const QUrl file(QString::fromStdString(request.json().at("fileUrl").get<std::string>()));
        const auto owner = world.accounts.find(QUrlQuery(file).queryItemValue("uid").toStdString());
        const bool exists = file.path() == "/sfs/avatar" && owner != world.accounts.end() && owner->second.isRobot;
        return exists ? portrait(kRobotPortraitColor) : HttpResponse::error(404);
    });
}

} // namespace sandbox
