#pragma once

#include "net/http/exchange.h"

#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>

/// One JSON request to the platform's API gateway, judged by the answer's envelope and not by its HTTP status.
/// Set the public members, connect `sigResponse`, then call `start` or, on a worker, `exec`.
class KVNCommonApiRequest : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(bool succeed, const QString& message, const QJsonObject& answer)>;

    /// The path lies below the current base URL.
    explicit KVNCommonApiRequest(const QString& apiPath, QObject* parent = nullptr);
    /// A request that is still under way goes on, but its answer is dropped.
    ~KVNCommonApiRequest() override;

    /// Runs on the global thread pool, from where the signal is emitted.
    void start();
    /// Starts a request that was made with `new`. The handler gets the answer on the receiver's thread, unless the
    /// receiver has gone by then; the request deletes itself.
    void start(QObject* receiver, Handler handler);
    /// The same for a plain GET of the path.
    static void get(const QString& apiPath, QObject* receiver, Handler handler);
    /// `run`, followed by the signal.
    QJsonObject exec();
    /// Blocks for up to a minute, and gives the whole answer.
    QJsonObject run();

    // Of the last run.
    bool succeed() const;
    QString errorMessage() const;

    QJsonObject parameters;
    /// A GET sends no parameters.
    bool usePost = true;
    /// For requests that come before the login.
    bool withoutCookies = false;
    /// Sends `ownCookies` in place of the login's.
    bool useOwnCookies = false;
    http::Fields ownCookies;

signals:
    void sigResponse(bool succeed, QString err_msg, QJsonObject rsponse_obj);

private:
    struct Call;
    struct State;

    Call call() const;

    const QString apiPath_;
    /// Shared with the run, which may outlive this object.
    const std::shared_ptr<State> state_;
};

/// Fetches one file through the gateway's file API.
class KVNFileDownloadRequest : public QObject {
    Q_OBJECT

public:
    explicit KVNFileDownloadRequest(const QString& savePath, QObject* parent = nullptr);

    /// Blocks, and then emits the signal. A failure leaves no file at the save path.
    bool startDownload();

    bool succeed() const { return succeed_; }
    int httpStatus() const { return httpStatus_; }
    QString errorMessage() const { return errorMessage_; }

    /// Such as {"fileUrl": ...}.
    QJsonObject parameters;

signals:
    void sigFileDownloaded(bool succeed, QString err_msg, QString file_path);

private:
    bool download();

    const QString savePath_;
    bool succeed_ = false;
    int httpStatus_ = 200;
    QString errorMessage_;
};
