#pragma once

#include <QJsonArray>
#include <QObject>
#include <QUrl>

class QWebEnginePage;

namespace engine {

/// The program's end of the messages from a page's frames. The other end is the script ":/web/relay.js", which runs in
/// a JavaScript world that the page cannot reach, and so can vouch for origins.
class PageChannel final : public QObject {
    Q_OBJECT

public:
    explicit PageChannel(QWebEnginePage& page);

    void addFrameScript(const QString& source);
    const QUrl& documentOrigin() const { return documentOrigin_; }
    /// Goes up with each document that the main frame enters, whatever its origin, and when its renderer ends.
    int documentNumber() const { return documentNumber_; }
    /// The script, made to do nothing in a document of another origin than the present one. A script that is its text's
    /// only copy is changed in place: an answer can run to megabytes.
    QString onlyAtOrigin(QString script) const;

    // Called by the relay.
    Q_INVOKABLE void enterDocument(const QString& origin);
    Q_INVOKABLE void receive(const QString& origin, const QJsonArray& message);

signals:
    void messageReceived(const QUrl& origin, const QStringList& message);

private:
    QWebEnginePage& page_;
    QUrl documentOrigin_;
    int documentNumber_ = 0;
    /// The start of `onlyAtOrigin`'s scripts, with the origin in the browser's own spelling.
    QString originTest_;
    // The last sender, parsed: the frames of a page mostly share one origin.
    QString senderText_;
    QUrl sender_;
};

} // namespace engine
