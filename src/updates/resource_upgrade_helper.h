#pragma once

#include "base/singleton.h"

#include <QObject>

/// Decides which resource package is in use. Below the data directory's "node_dist":
///
///     active/dist    the downloaded package in use; without "active", the one beside the program is used
///     staging/dist   the next package, complete and verified
///     previous       the package that was in use, only while it is being replaced
class KVNJSResourceUpgradeHelper : public QObject, public KVNS::Singleton<KVNJSResourceUpgradeHelper> {
    Q_OBJECT

public:
    // These two end with a slash.
    static QString activePath();
    static QString stagingPath();
    /// The package in use, downloaded or installed.
    static QString activeDistPath();
    static QString stagingDistPath() { return stagingPath() + "dist"; }

    /// For start-up, before anything reads the package. It mends a switch that was cut short, and drops the
    /// downloaded package when the client's own version has changed.
    bool cleanActivePathOnVersionChange();
    /// Stops the agent and makes the staged package the active one. After a failure the old one is still in use.
    /// A start of the agent asked for meanwhile waits until the switch has settled.
    [[nodiscard]] bool replaceResources();

signals:
    void sigPreReplacementCheck();
    void sigNodeServerStopped();

private:
    void stopNodeServerForReplacement();
};
