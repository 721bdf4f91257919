#include "widgets/pinned_agents.h"

#include "base/digest.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/qt_json.h"
#include "widgets/remote_picture.h"

#include <QDir>
#include <QJsonArray>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>

namespace {

constexpr char kAgentsFolder[] = "/.fennix/data/agents";
constexpr char kButler[] = "preset-default-butler";
constexpr const char* kPresets[] = {kButler, "preset-guide-skill-wizard", "preset-guide-agent-wizard"};
/// The butler's picture, which also stands in for an avatar that is on its way.
constexpr int kDefaultPicture = 1;

QString builtInPicture(int number) {
    return QString(":/resource/images/agentavatar/%1.svg").arg(number);
}

std::optional<AgentDockEntry> readPinnedAgent(const QString& profilePath) {
    const QJsonObject profile = parseObject(readWholeFile(profilePath).value_or(""));
    AgentDockEntry agent{.id = profile["id"].toString(),
                         .name = profile["name"].toString(),
                         .updatedAt = QDateTime::fromString(profile["updatedAt"].toString(), Qt::ISODate)};
    if (!profile["pin"].toBool() || agent.id.isEmpty())
        return std::nullopt;
    if (!agent.updatedAt.isValid())
        agent.updatedAt = QFileInfo(profilePath).lastModified();
    return agent;
}

void dealPictures(std::vector<AgentDockEntry>& agents) {
    std::vector numbers{1, 2, 3, 4, 5, 6};
    if (std::ranges::any_of(agents, [](const AgentDockEntry& agent) { return agent.id == kButler; }))
        std::erase(numbers, kDefaultPicture);
    std::shuffle(numbers.begin(), numbers.end(), *QRandomGenerator::global());
    auto next = numbers.begin();
    for (AgentDockEntry& agent : agents)
        agent.iconPath = builtInPicture(agent.id == kButler ? kDefaultPicture : *next++);
}

QMap<QString, QString> avatarUrlsById(const QJsonObject& answer) {
    QMap<QString, QString> urls;
    const QJsonArray list = answer["data"]["list"].toArray();
    for (const QJsonValue& entry : list) {
        const QJsonValue agentId = entry["agentId"];
        const QString id =
            agentId.isDouble() ? QString::number(jsonWholeNumber(agentId)) : agentId.toVariant().toString();
        const QString url = entry["avatarUrl"].toString().trimmed();
        if (!id.isEmpty() && !url.isEmpty())
            urls[id] = KVNGlobalConfig::instance()->getFullUrl(url);
    }
    return urls;
}

bool isPreset(const QString& id) {
    return std::ranges::any_of(kPresets, [&](const char* preset) { return id == preset; });
}

} // namespace

std::vector<AgentDockEntry> loadLocalAgents() {
    std::vector<AgentDockEntry> agents;
    const QDir root(QDir::homePath() + kAgentsFolder);
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (auto agent = readPinnedAgent(root.filePath(folder + "/profile.json")))
            agents.push_back(std::move(*agent));
    }
    std::ranges::stable_sort(agents, std::greater(), &AgentDockEntry::updatedAt);
    agents.resize(std::min(agents.size(), kMaxDockAgents));
    dealPictures(agents);
    return agents;
}

std::vector<AgentDockEntry> confirmedAgents(std::vector<AgentDockEntry> agents, const QJsonObject& answer) {
    const QMap<QString, QString> urls = avatarUrlsById(answer);
    std::erase_if(agents, [&](const AgentDockEntry& agent) { return !isPreset(agent.id) && !urls.contains(agent.id); });
    for (AgentDockEntry& agent : agents) {
        if (isPreset(agent.id))
            continue;
        agent.avatarUrl = urls[agent.id];
        agent.iconPath = builtInPicture(kDefaultPicture);
    }
    return agents;
}

QString avatarCachePath(const QString& url) {
    return KVNGlobalConfig::instance()->tempPath() + "agent_logo_" + hashHexUtf8(url, QCryptographicHash::Sha256) +
           ui::pictureExtension(url);
}
