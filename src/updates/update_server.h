#pragma once

// What the two kinds of update share in talking to the platform.

#include <QJsonObject>
#include <QThreadPool>

namespace updates {

inline constexpr int kRequestSeconds = 600;

/// The outcome of a check.
struct Answer {
    bool arrived() const { return error == 0; }
    /// Empty unless the body holds such an object.
    QJsonObject data() const;

    /// libcurl's result.
    int error = 0;
    QByteArray body;
};

/// Posts the question to a path below the base URL, with the login cookies, and blocks for the answer.
Answer ask(const QString& path, const QJsonObject& question);

/// Runs `work` on the global pool, and then `done` with its result on the thread of the owner, who must outlive it.
template <class Work, class Done>
void inBackground(QObject* owner, Work work, Done done) {
    QThreadPool::globalInstance()->start(
        [=] { QMetaObject::invokeMethod(owner, [done, result = work()] { done(result); }); });
}

} // namespace updates
