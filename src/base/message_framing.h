#pragma once

// The tools channel's frames: the payload's length as unsigned LEB128, then the payload.

#include <QByteArray>

#include <optional>

QByteArray frameMessage(const QByteArray& payload);

/// Cuts one peer's byte stream into messages.
class MessageReader {
public:
    void append(const QByteArray& bytes);
    /// The next whole message, if there is one.
    std::optional<QByteArray> take();
    /// The stream holds an impossible length, so nothing after it can be read.
    bool isBroken() const { return broken_; }

private:
    QByteArray buffer_;
    int consumed_ = 0;
    bool broken_ = false;
};
