#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <map>
#include <memory>
#include <vector>

class QWebSocket;

namespace test {

/// What one page of a client shows, read through the browser's debugging port. It reads only: input goes through
/// the X server, as a person's would.
class PageReader {
public:
    /// The page is the last listed whose URL has that path.
    PageReader(quint16 port, QString path);
    ~PageReader();

    /// The value of a JavaScript expression in the page, awaited when it is a promise. Throws when the page cannot
    /// be reached or the expression throws.
    nlohmann::json evaluate(const QString& expression);
    /// The result of one of the debugging protocol's methods, such as "Runtime.getHeapUsage". Throws when the page
    /// cannot be reached or the method fails.
    nlohmann::json command(const std::string& method, const nlohmann::json& parameters = nlohmann::json::object());
    /// Runs the script in the page from now on and in every document that it loads later, before the document's own
    /// scripts, and in the page that is reached anew after a restart. The script must bear running twice in one
    /// document; one given already is not given again.
    void runInEveryDocument(const QString& script);

private:
    void connect();
    void install(const QString& script);

    const quint16 port_;
    const QString path_;
    std::vector<QString> scripts_;
    std::unique_ptr<QWebSocket> socket_;
    int lastId_ = 0;
    std::map<int, nlohmann::json> answers_;
};

/// A loopback port that nothing listened on a moment ago.
quint16 unusedPort();

} // namespace test
