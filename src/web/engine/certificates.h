#pragma once

#include <QList>

class QSslCertificate;
class QString;

namespace engine {

/// Whether the chain, the server's own certificate first, leads to an authority in the PEM file, is in date and names
/// the host. No other authority counts.
[[nodiscard]] bool isVouchedFor(const QList<QSslCertificate>& chain, const QString& host, const QString& caFile);

} // namespace engine
