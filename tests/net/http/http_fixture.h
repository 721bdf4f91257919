#pragma once

#include "base/login_context.h"
#include "net/http/http_request.h"
#include "net/http/transfer_request.h"
#include "sandbox/server/http/http_server.h"
#include "tests/support/app_file.h"
#include "tests/support/test.h"

#include <nlohmann/json.hpp>

using KVNPlatform::ZRHttpRequest;
using sandbox::HttpRequest;
using sandbox::HttpResponse;

inline constexpr int kMiB = 1024 * 1024;
inline const http::Fields kCookies{{"token", "abc"}};

/// Keeps what it is told.
struct ProgressRecorder : KVNHttpReqProgressDelegate {
    int OnProgress(const std::string&, const std::string&, int64_t total, int64_t done, bool) override {
        reports.emplace_back(done, total);
        return verdict;
    }
    int OnFinished(const std::string& key, const std::string&) override {
        finished.push_back(key);
        return 0;
    }

    int verdict = 0;
    std::vector<std::pair<int64_t, int64_t>> reports;
    std::vector<std::string> finished;
};

/// A server that is the current environment, a foreign one, and a login with `kCookies`.
class HttpTest : public testing::Test, private LoginContext {
protected:
    HttpTest() {
        test::patchAppFile(test::environmentAt(QString::fromStdString(server.url())));
        LoginContext::install(this);
    }
    ~HttpTest() override { LoginContext::install(nullptr); }

    /// The answer that serves these bytes from a file, with ranges.
    static HttpResponse fileOf(const QByteArray& bytes) {
        static int count = 0;
        const QString path = test::writeFile(test::scratchPath(QString("served/%1").arg(++count)), bytes);
        return HttpResponse::fromFile(path.toStdString());
    }

    HttpRequest lastRequest() const { return server.requests().at(server.requests().size() - 1); }

    sandbox::HttpServer server;
    sandbox::HttpServer foreign{"127.0.0.2"};
    const QString target = test::scratchPath("target");

private:
    Cookies getCookies() const override { return kCookies; }
};
