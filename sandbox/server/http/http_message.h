#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

/// One request as it arrived. The readers give an empty text for what is absent.
struct HttpRequest {
    using Fields = std::map<std::string, std::string>;

    std::string method;
    /// As sent: with the query, and an absolute URL when the client takes this port for a proxy.
    std::string target;
    /// Decoded, starting with "/".
    std::string path;
    Fields query;
    /// By lower-case name.
    Fields headers;
    Fields cookies;
    /// Empty on an upload route, whose body is streamed.
    std::string body;
    /// What Content-Length announced.
    uint64_t bodySize = 0;
    bool secure = false;

    std::string parameter(const std::string& name) const;
    std::string header(const std::string& lowerCaseName) const;
    std::string cookie(const std::string& name) const;
    /// Throws when the body is no JSON, which answers the request with status 400.
    nlohmann::json json() const;

    /// Fills the path, the query and the cookies from the target and the headers.
    void decode();
};

/// The body of an upload, which is read as it comes and never held in memory.
class HttpUpload {
public:
    using Consumer = std::function<void(std::string_view)>;

    virtual ~HttpUpload() = default;

    /// Hands over the body piece by piece. Throws when the client breaks off.
    virtual void read(const Consumer& consumer) = 0;
    /// Writes the body into the file at that offset, keeping the rest of it. Makes the file and its folders.
    void writeTo(const std::filesystem::path& file, uint64_t offset = 0);
};

/// An answer. Its body is `file` when that is set, streamed from disk, and `body` otherwise.
struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::filesystem::path file;
    /// Whether a Range header is honoured.
    bool acceptsRanges = false;
    /// Off, the body ends with the connection and the client cannot know its size.
    bool announcesLength = true;
    /// Closes the connection after this many bytes of the body.
    std::optional<uint64_t> cutAfter;
    /// Falls silent after this many bytes of the body, until the client leaves or `HttpServer::resumeStalled`.
    std::optional<uint64_t> stallAfter;

    static HttpResponse text(std::string body, std::string contentType = "text/plain; charset=utf-8");
    static HttpResponse html(std::string body);
    static HttpResponse json(const nlohmann::json& value);
    /// The platform's envelope: code 200, success, and the data.
    static HttpResponse success(const nlohmann::json& data);
    static HttpResponse success();
    /// The envelope of a refusal, which the platform sends with HTTP status 200.
    static HttpResponse failure(int code, const std::string& message);
    /// A bare HTTP status with a short text.
    static HttpResponse error(int status);
    static HttpResponse redirect(std::string location, int status = 302);
    /// With ranges, and the type that its suffix tells; 404 when there is no such file.
    static HttpResponse fromFile(const std::filesystem::path& file);

    HttpResponse& setCookie(const std::string& name, const std::string& value);
};

} // namespace sandbox
