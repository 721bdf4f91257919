#include "agent/node_package.h"

#include "base/log.h"
#include "base/qt_json.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <limits>

namespace {

constexpr char kFlag[] = "00";
constexpr int kLengthBytes = 4;
constexpr int kHeaderBytes = kLengthBytes + 2;
constexpr int kCheckBytes = 4;
constexpr int kOverhead = kHeaderBytes + kCheckBytes;

} // namespace

QByteArray NodePackageData::packData() const {
    QByteArray frame(kLengthBytes, Qt::Uninitialized);
    qToBigEndian<qint32>(body.size(), frame.data());
    frame.reserve(body.size() + kOverhead);
    frame.append(kFlag).append(body);

    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(frame.constData() + kLengthBytes, frame.size() - kLengthBytes);
    return frame.append(digest.result().left(kCheckBytes));
}

NodePackageData::Parsed NodePackageData::parseOnePackage(std::string_view& unread) {
    if (unread.size() < kOverhead) {
        LOG_TRACE("package is too short:{}", unread.size());
        return Parsed::Incomplete;
    }
    const auto length = qFromBigEndian<qint32>(unread.data());
    if (length < 0 || length > std::numeric_limits<qint32>::max() - kOverhead)
        return Parsed::BadLength;
    if (std::ssize(unread) < length + kOverhead) {
        LOG_TRACE("[node client] package did not received all data: {}, package length:{}", unread.size(),
                  length + kOverhead);
        return Parsed::Incomplete;
    }
    if (length == 0)
        LOG_DEBUG("package body is empty: {}", unread.size());
    body = QByteArray(unread.data() + kHeaderBytes, length);
    unread.remove_prefix(length + kOverhead);
    return Parsed::Frame;
}

QString agentMessage(const QString& event, const QString& data) {
    return compactJson({{"data", data}, {"event", event}});
}
