// The tools channel's frames, read from a peer's stream as they arrive.
// Input: the stream.

#include "tests/fuzz/fuzz.h"

#include "base/message_framing.h"

namespace {

constexpr int kLargestChunk = 5;

struct Split {
    std::vector<QByteArray> messages;
    bool broken = false;
};

Split split(const QByteArray& stream, int chunkSize) {
    Split result;
    MessageReader reader;
    for (int position = 0; position < stream.size() && !reader.isBroken(); position += chunkSize) {
        reader.append(stream.mid(position, chunkSize));
        while (const std::optional<QByteArray> message = reader.take())
            result.messages.push_back(*message);
    }
    result.broken = reader.isBroken();
    return result;
}

} // namespace

void fuzz::run(std::string_view input) {
    const QByteArray stream(input.data(), static_cast<int>(input.size()));
    const Split whole = split(stream, stream.size() + 1);
    const Split pieces = split(stream, 1 + stream.size() % kLargestChunk);
    require(pieces.messages == whole.messages && pieces.broken == whole.broken,
            "pieces give the same messages as the whole");
    qsizetype taken = 0;
    for (const QByteArray& message : whole.messages) {
        taken += message.size();
        const Split again = split(frameMessage(message), 1 + message.size() % kLargestChunk);
        require(again.messages.size() == 1 && again.messages.front() == message && !again.broken,
                "a message framed again reads back the same");
    }
    require(taken <= stream.size(), "messages hold no more bytes than the stream");
}

std::vector<std::string> fuzz::seeds() {
    std::vector<std::string> seeds;
    QByteArray all;
    for (const QByteArray& message :
         {QByteArray(R"({"type":"capture","id":1})"), QByteArray(), QByteArray(200, 'x'), QByteArray(300, 'y')}) {
        seeds.push_back(frameMessage(message).toStdString());
        all += frameMessage(message);
    }
    seeds.push_back(all.toStdString());
    return seeds;
}
