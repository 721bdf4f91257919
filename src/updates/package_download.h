#pragma once

#include <QString>

namespace updates {

/// Empties the staging folder, and fetches, verifies and unpacks the archive into it. It blocks, through several
/// attempts. The folder gets its "dist" in one step, and only from a whole archive that stays within it.
///
/// `md5` is hexadecimal, in any case. Without it the archive has to come over HTTPS.
[[nodiscard]] bool downloadAndExtract(const QString& url, const QString& md5);

} // namespace updates
