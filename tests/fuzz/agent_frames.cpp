// The agent service's TCP frames, cut from the stream as the client does whenever bytes arrive.
// Input: the stream.

#include "tests/fuzz/fuzz.h"

#include "agent/node_package.h"

#include <QJsonObject>

namespace {

constexpr size_t kLargestChunk = 11;
constexpr int kOverhead = 10;

struct Split {
    std::vector<QByteArray> bodies;
    bool badLength = false;
};

/// Appends each chunk to what is left, and takes every whole frame off the front, until a length is impossible.
Split split(std::string_view stream, size_t chunkSize) {
    Split result;
    std::string buffer;
    for (size_t position = 0; position < stream.size() && !result.badLength; position += chunkSize) {
        buffer += stream.substr(position, chunkSize);
        std::string_view unread = buffer;
        NodePackageData package;
        NodePackageData::Parsed parsed = NodePackageData::Parsed::Incomplete;
        while (!unread.empty()) {
            const size_t before = unread.size();
            parsed = package.parseOnePackage(unread);
            if (parsed != NodePackageData::Parsed::Frame)
                break;
            fuzz::require(before - unread.size() == static_cast<size_t>(package.body.size()) + kOverhead,
                          "a frame takes its body and ten bytes");
            result.bodies.push_back(package.body);
        }
        fuzz::require(unread.size() <= buffer.size(), "the parser leaves no more than it got");
        result.badLength = parsed == NodePackageData::Parsed::BadLength;
        buffer.erase(0, buffer.size() - unread.size());
    }
    return result;
}

} // namespace

void fuzz::run(std::string_view input) {
    const Split whole = split(input, input.size() + 1);
    const Split pieces = split(input, 1 + input.size() % kLargestChunk);
    require(pieces.bodies == whole.bodies && pieces.badLength == whole.badLength,
            "pieces give the same frames as the whole");
    for (const QByteArray& body : whole.bodies) {
        const QByteArray frame = NodePackageData{body}.packData();
        std::string_view unread(frame.constData(), static_cast<size_t>(frame.size()));
        NodePackageData again;
        require(again.parseOnePackage(unread) == NodePackageData::Parsed::Frame && unread.empty() && again.body == body,
                "a body framed again reads back the same");
    }
}

std::vector<std::string> fuzz::seeds() {
    std::vector<std::string> seeds;
    std::string all;
    for (const QString& message : {agentMessage("heartbeat", {}), agentMessage("dialogue_end", R"({"sessionId":"s1"})"),
                                   agentMessage("cron_task_complete", R"({"title":"t","subtitle":"s"})"),
                                   QStringLiteral(R"({"event":"send_remote_n8n","data":{"a":1}})"), QString()}) {
        const QByteArray frame = NodePackageData{message.toUtf8()}.packData();
        seeds.push_back(frame.toStdString());
        all += seeds.back();
    }
    seeds.push_back(all);
    return seeds;
}
