#include "sandbox/server/http/response_writer.h"

#include <QRegularExpression>

#include <boost/beast/http/status.hpp>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace sandbox {
namespace {

constexpr uint64_t kPieceBytes = 256 * 1024;

struct Span {
    uint64_t offset = 0;
    uint64_t length = 0;
};

/// The bytes that a Range header names, none when they lie beyond the end. Nothing for a header that is to be ignored.
std::optional<Span> requestedSpan(const std::string& range, uint64_t size) {
    const auto match = QRegularExpression(R"(^bytes=(?:(\d+)-(\d*)|-(\d+))$)").match(QString::fromStdString(range));
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return std::min<uint64_t>(match.captured(group).toULongLong(), size); };
    if (match.capturedLength(3) > 0)
        return Span{size - number(3), number(3)};
    const uint64_t end = match.capturedLength(2) > 0 ? std::min(number(2) + 1, size) : size;
    return Span{number(1), end - std::min(number(1), end)};
}

/// Makes the response a partial one where the request wants that, and gives the bytes to send.
Span applyRange(const HttpRequest& request, HttpResponse& response, uint64_t size) {
    if (!response.acceptsRanges || response.status != 200)
        return {0, size};
    response.headers.emplace_back("Accept-Ranges", "bytes");
    const std::optional<Span> span = requestedSpan(request.header("range"), size);
    if (!span)
        return {0, size};
    const bool satisfiable = span->length > 0;
    const std::string bytes = satisfiable ? fmt::format("{}-{}", span->offset, span->offset + span->length - 1) : "*";
    response.status = satisfiable ? 206 : 416;
    response.headers.emplace_back("Content-Range", fmt::format("bytes {}/{}", bytes, size));
    return *span;
}

std::string headOf(const HttpResponse& response, uint64_t length) {
    namespace http = boost::beast::http;
    const auto reason = http::obsolete_reason(http::int_to_status(response.status));
    std::string head = fmt::format("HTTP/1.1 {} {}\r\n", response.status, std::string(reason));
    for (const auto& [name, value] : response.headers)
        head += fmt::format("{}: {}\r\n", name, value);
    head += response.announcesLength ? fmt::format("Content-Length: {}", length) : "Connection: close";
    return head + "\r\n\r\n";
}

std::unique_ptr<std::istream> openBody(HttpResponse& response) {
    if (response.file.empty())
        return std::make_unique<std::istringstream>(std::move(response.body));
    return std::make_unique<std::ifstream>(response.file, std::ios::binary);
}

void copy(std::istream& body, uint64_t length, const ResponseChannel& channel) {
    std::string piece;
    for (; length > 0; length -= piece.size()) {
        piece.resize(std::min(length, kPieceBytes));
        body.read(piece.data(), std::ssize(piece));
        channel.write(piece);
    }
}

} // namespace

bool writeResponse(const HttpRequest& request, HttpResponse response, const ResponseChannel& channel) {
    const uint64_t size = response.file.empty() ? response.body.size() : std::filesystem::file_size(response.file);
    const Span span = applyRange(request, response, size);
    channel.write(headOf(response, span.length));
    if (request.method == "HEAD")
        return response.announcesLength;

    const std::unique_ptr<std::istream> body = openBody(response);
    body->exceptions(std::ios::failbit | std::ios::badbit);
    body->seekg(static_cast<std::streamoff>(span.offset));
    const uint64_t length = std::min(span.length, response.cutAfter.value_or(span.length));
    const uint64_t beforeStall = std::min(length, response.stallAfter.value_or(length));
    copy(*body, beforeStall, channel);
    if (beforeStall < length && !channel.stall())
        return false;
    copy(*body, length - beforeStall, channel);
    return response.announcesLength && !response.cutAfter;
}

} // namespace sandbox
