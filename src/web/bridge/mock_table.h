#pragma once

#include <QRegExp>

#include <mutex>
#include <string>
#include <vector>

/// A developer's aid: URL patterns, each with the URL that is to answer in its place. Any thread may call it.
class MockTable {
public:
    /// Replaces the table by the file's JSON object, up to its first value that is no text. Without a file it is empty.
    void load(const QString& path);
    /// The destination of the first pattern, in byte order, that equals the URL or matches in it; else empty.
    std::string find(const std::string& url) const;

private:
    struct Entry {
        QRegExp pattern;
        std::string destination;
    };

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};
