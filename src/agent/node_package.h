#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

/// One frame of the agent's TCP protocol: the body's length (32 bits, big-endian), the flag "00", the body, and the
/// first four bytes of the SHA-256 of flag and body. Neither flag nor check bytes are looked at on receipt.
struct NodePackageData {
    enum class Parsed { Frame, Incomplete, BadLength };

    QByteArray packData() const;
    /// Takes one frame off the front of `unread`, which is otherwise left as it was.
    [[nodiscard]] Parsed parseOnePackage(std::string_view& unread);

    QByteArray body;
};

/// The text of a message to the agent, whose data always travels as a JSON string.
QString agentMessage(const QString& event, const QString& data);
