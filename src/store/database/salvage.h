#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace KVNPlatform {

class KVNDatabase;

/// What was read back from a damaged file.
struct Salvaged {
    int tables = 0;
    int64_t rows = 0;
    /// Stretches of row ids that lay on pages that could not be read; each cost the rows on those pages.
    int64_t unreadable = 0;
};

/// Copies into `fresh`, a new and empty file, every row that can still be read from the damaged file kept at
/// `keptAs`, with all of its columns as they were. The tables are made as the damaged file declares them, and read
/// in the order of their row ids from the tables themselves, never through an index: a damaged page costs the rows
/// on it, and the reading goes on past it. Indexes are left to the tables' owners. Stops at the first write that
/// fails, as on a full disk; what was committed by then stays.
Salvaged salvageRows(const std::string& keptAs, const std::string& key, const std::shared_ptr<KVNDatabase>& fresh);

} // namespace KVNPlatform
