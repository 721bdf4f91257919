#pragma once

#include <QUrl>

#include <optional>

/// Which frames of one view may use the bridge, local files, the camera and the microphone: those of the platform's
/// hosts, the program's own HTML files, and one further origin. For the GUI thread.
class PageTrust {
public:
    PageTrust() = default;
    ~PageTrust();
    Q_DISABLE_COPY_MOVE(PageTrust)

    /// Where the program writes the HTML that pages ask it to show. It ends with "/".
    static QString htmlContentFolder();

    /// Replaces the last one. Only an http(s) URL has an origin to trust.
    void setFurtherOrigin(const QUrl& url);
    /// A file: page is known by its whole URL.
    bool accepts(const QUrl& origin) const;
    /// For a request whose view is not known. Any file passes, since only a view can tell which one it is.
    static bool someViewMayAccept(const QUrl& origin);

private:
    bool acceptsWebOrigin(const QUrl& origin) const;

    QString furtherOrigin_;

    /// The last verdict on a web origin. A page sends its calls and gets its answers from one origin, which parsing
    /// and judging anew each time would cost more than the call itself. Files are judged each time: they come and go.
    struct Verdict {
        QUrl origin;
        unsigned environmentRevision;
        bool accepted;
    };
    mutable std::optional<Verdict> lastVerdict_;
};
