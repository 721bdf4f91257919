#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class KVNAgentDockWidget;
class KVNAgentProcessWidget;

/// The two windows that stand beside the main one: the dock with the pinned agents, and the small window in which the
/// chosen agent works. Both close with this object.
class AgentWindows : public QObject {
public:
    explicit AgentWindows(const QWidget* mainWindow);
    ~AgentWindows() override;

    void placeDock();
    /// The user has pinned or unpinned an agent.
    void reloadDock();

private:
    void ensureAgentWindow();
    void onAgentClicked(const QString& agentId);

    const QWidget* const mainWindow_;
    const std::unique_ptr<KVNAgentDockWidget> dock_;
    QPointer<KVNAgentProcessWidget> agentWindow_;
    /// The last click that came before there was a window.
    QString pendingAgentId_;
};
