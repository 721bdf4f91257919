#pragma once

#include <QUrl>

class QAuthenticator;
class QMimeData;

namespace engine {

struct Navigation {
    QUrl url;
    bool isMainFrame = true;
    /// A link was followed, as against a script, a form, a redirect or the program itself.
    bool isLinkClick = false;
};

struct Request {
    QUrl url;
    /// The origin of the frame that asks; empty when the program itself has loaded the URL.
    QUrl initiator;
    QByteArray method;
    /// For the document of the main frame.
    bool isMainDocument = false;
};

/// What is to become of a request. By default it goes on.
struct Routing {
    bool blocked = false;
    /// The new URL is routed in its turn.
    QUrl redirect;
};

struct MenuClick {
    bool isEditable = false;
    /// Empty unless the click was on a picture.
    QUrl imageUrl;
};

/// The decisions that a page leaves to its owner. They are asked on the GUI thread.
class PagePolicy {
public:
    virtual ~PagePolicy() = default;

    virtual bool allowsNavigation(const Navigation&) { return true; }
    virtual Routing route(const Request&) { return {}; }
    /// Whether that file, as the main frame, may reach into every origin. The engine has nothing in between: the
    /// requests of any other file cannot even be redirected.
    virtual bool allowsRemoteAccess(const QUrl& /*file*/) { return false; }
    virtual bool allowsCameraAndMicrophone(const QUrl& /*origin*/) { return false; }
    virtual void answerProxyChallenge(QAuthenticator&) {}
    /// Where a download is to go; empty cancels it.
    virtual QString chooseDownloadPath(const QString& /*suggestedName*/) { return {}; }

    /// Asked when a drag enters the page.
    virtual bool acceptsDrag(const QMimeData&) { return true; }
    virtual bool allowsMenu(const MenuClick&) { return true; }
};

} // namespace engine
