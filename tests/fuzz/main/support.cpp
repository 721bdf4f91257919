#include "tests/fuzz/fuzz.h"

#include "tests/support/files.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace fuzz {
namespace {

constexpr size_t kLengthBytes = 2;
constexpr size_t kMaxPart = 0xFFFF;
constexpr std::string_view kWriteSeeds = "--write-seeds=";

} // namespace

std::vector<std::string_view> splitParts(std::string_view input, size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        size_t length = 0;
        for (size_t index = 0; index < kLengthBytes && index < input.size(); ++index)
            length = length << 8 | static_cast<uint8_t>(input[index]);
        input.remove_prefix(std::min(input.size(), kLengthBytes));
        parts.push_back(input.substr(0, length));
        input.remove_prefix(parts.back().size());
    }
    parts.push_back(input);
    return parts;
}

std::string joinParts(const std::vector<std::string>& parts) {
    std::string joined;
    for (size_t index = 0; index + 1 < parts.size(); ++index) {
        const size_t length = std::min(parts[index].size(), kMaxPart);
        joined += static_cast<char>(length >> 8);
        joined += static_cast<char>(length & 0xFF);
        joined += parts[index].substr(0, length);
    }
    return parts.empty() ? joined : joined + parts.back();
}

nlohmann::json wireVectorCases(const char* group) {
    const auto vectors = nlohmann::json::parse(test::readFile(test::dataPath("wire-vectors.json")).toStdString());
    return vectors.at("groups").at(group).at("cases");
}

std::string bytesOf(const nlohmann::json& hex) {
    if (!hex.is_array())
        return QByteArray::fromHex(hex.get<std::string>().c_str()).toStdString();
    std::string joined;
    for (const nlohmann::json& piece : hex)
        joined += bytesOf(piece);
    return joined;
}

std::vector<std::string> wireVectors(const char* group, const char* field) {
    std::vector<std::string> values;
    for (const nlohmann::json& vector : wireVectorCases(group)) {
        if (vector.contains(field) && !vector.at(field).is_null())
            values.push_back(bytesOf(vector.at(field)));
    }
    require(!values.empty(), "the wire vectors have that field");
    return values;
}

void dropDebugMessages() {
    static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtDebugMsg)
            standard(type, context, message);
    });
}

bool writeSeedsIfAsked(int argc, char** argv) {
    const auto* asked = std::find_if(argv + 1, argv + argc,
                                     [](std::string_view argument) { return argument.starts_with(kWriteSeeds); });
    if (asked == argv + argc)
        return false;
    const std::filesystem::path folder(std::string_view(*asked).substr(kWriteSeeds.size()));
    std::filesystem::create_directories(folder);
    int number = 0;
    for (const std::string& seed : seeds())
        std::ofstream(folder / ("seed-" + std::to_string(++number)), std::ios::binary) << seed;
    return true;
}

} // namespace fuzz
