#pragma once

#include "widgets/pinned_agents.h"
#include "widgets/placement.h"

#include <QWidget>

class QLabel;

/// A column of round buttons, one for each pinned agent, that floats above all windows in the corner of the desktop.
/// It shows itself when it is made, and deletes itself when it is closed.
class KVNAgentDockWidget : public QWidget {
    Q_OBJECT

public:
    explicit KVNAgentDockWidget(QWidget* parent = nullptr);

    /// Shows the local agents at once, and then asks the server which of them it knows and what they look like.
    void refreshAgents();
    /// Sizes the dock to its agents, and moves it to the corner of its parent or else of the primary screen.
    void updateDockGeometry();

    const std::vector<AgentDockEntry>& agents() const { return agents_; }

signals:
    /// The rectangle is the whole dock's.
    void sigAgentClicked(QString agentId, QRect iconGlobalRect);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void setAgents(std::vector<AgentDockEntry> agents);
    void refreshButtons();
    void downloadAvatars();
    void onAvatarReady(const QString& agentId, const QString& path);
    /// Empty between the buttons.
    QString agentAt(const QPoint& point) const;

    std::vector<AgentDockEntry> agents_;
    /// Each lies in a slot of its own.
    std::vector<QLabel*> iconLabels_;
    ui::WindowDrag drag_;
    QString pressedAgent_;
    /// Only the answer to the latest request counts.
    quint64 requestSerial_ = 0;
};
