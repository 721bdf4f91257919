#include "sandbox/server/http/http_message.h"

#include <QUrl>

#include <fstream>
#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kJson[] = "application/json; charset=utf-8";

std::string contentTypeOf(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> kTypes{
        {".css", "text/css; charset=utf-8"},
        {".gif", "image/gif"},
        {".html", kHtml},
        {".jpeg", "image/jpeg"},
        {".jpg", "image/jpeg"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", kJson},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".txt", "text/plain; charset=utf-8"},
    };
    const auto found = kTypes.find(file.extension());
    return found == kTypes.end() ? "application/octet-stream" : found->second;
}

std::string valueOf(const HttpRequest::Fields& fields, const std::string& name) {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

std::string decoded(const QByteArray& text) {
    return QByteArray::fromPercentEncoding(text).toStdString();
}

HttpRequest::Fields parsePairs(const std::string& text, char separator) {
    HttpRequest::Fields fields;
    for (const QByteArray& piece : QByteArray::fromStdString(text).split(separator)) {
        const QByteArray pair = piece.trimmed();
        const int equals = pair.indexOf('=');
        if (equals > 0)
            fields[decoded(pair.left(equals))] = decoded(pair.mid(equals + 1));
    }
    return fields;
}

} // namespace

std::string HttpRequest::parameter(const std::string& name) const {
    return valueOf(query, name);
}

std::string HttpRequest::header(const std::string& lowerCaseName) const {
    return valueOf(headers, lowerCaseName);
}

std::string HttpRequest::cookie(const std::string& name) const {
    return valueOf(cookies, name);
}

nlohmann::json HttpRequest::json() const {
    return nlohmann::json::parse(body);
}

void HttpRequest::decode() {
    const size_t mark = target.find('?');
    const QByteArray location = QByteArray::fromStdString(target.substr(0, mark));
    path = location.startsWith('/') ? decoded(location) : QUrl::fromEncoded(location).path().toStdString();
    if (mark != std::string::npos)
        query = parsePairs(target.substr(mark + 1), '&');
    cookies = parsePairs(header("cookie"), ';');
}

void HttpUpload::writeTo(const std::filesystem::path& file, uint64_t offset) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::app).close();
    std::fstream out;
    out.exceptions(std::ios::failbit | std::ios::badbit);
    out.open(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(offset));
    read([&](std::string_view piece) { out.write(piece.data(), std::ssize(piece)); });
    out.close();
}

HttpResponse HttpResponse::text(std::string body, std::string contentType) {
    return {.headers = {{"Content-Type", std::move(contentType)}}, .body = std::move(body)};
}

HttpResponse HttpResponse::html(std::string body) {
    return text(std::move(body), kHtml);
}

HttpResponse HttpResponse::json(const nlohmann::json& value) {
    return text(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

HttpResponse HttpResponse::success(const nlohmann::json& data) {
    return json({{"code", 200}, {"success", true}, {"msg", ""}, {"data", data}});
}

HttpResponse HttpResponse::success() {
    return success(nlohmann::json::object());
}

HttpResponse HttpResponse::failure(int code, const std::string& message) {
    return json({{"code", code}, {"success", false}, {"msg", message}});
}

HttpResponse HttpResponse::error(int status) {
    HttpResponse response = text("Error " + std::to_string(status));
    response.status = status;
    return response;
}

HttpResponse HttpResponse::redirect(std::string location, int status) {
    return {.status = status, .headers = {{"Location", std::move(location)}}, .body = "Moved"};
}

HttpResponse HttpResponse::fromFile(const std::filesystem::path& file) {
    if (std::error_code ignored; !std::filesystem::is_regular_file(file, ignored))
        return error(404);
    return {.headers = {{"Content-Type", contentTypeOf(file)}}, .file = file, .acceptsRanges = true};
}

HttpResponse& HttpResponse::setCookie(const std::string& name, const std::string& value) {
    headers.emplace_back("Set-Cookie", name + "=" + value + "; Path=/; HttpOnly");
    return *this;
}

} // namespace sandbox
