#pragma once

// Which agents the dock shows.

#include <QDateTime>
#include <QJsonObject>

#include <vector>

inline constexpr size_t kMaxDockAgents = 5;

/// An agent in the dock.
struct AgentDockEntry {
    QString id;
    QString name;
    /// A built-in picture or a downloaded avatar.
    QString iconPath;
    /// Of an avatar that is still to be downloaded; otherwise empty.
    QString avatarUrl;
    QDateTime updatedAt;
};

/// The most recently updated of the agents that are pinned in the local runtime, newest first. No two have the same
/// built-in picture.
std::vector<AgentDockEntry> loadLocalAgents();

/// The presets, and those agents for which the server's answer has an avatar, each with that avatar pending.
std::vector<AgentDockEntry> confirmedAgents(std::vector<AgentDockEntry> agents, const QJsonObject& answer);

QString avatarCachePath(const QString& url);
