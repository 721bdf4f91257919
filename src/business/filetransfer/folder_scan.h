#pragma once

#include "business/filetransfer/transfer_error.h"
#include "business/filetransfer/transfer_task.h"
#include "store/tables/transfer_subtask_table.h"

#include <functional>

namespace transfer {

using Subtask = KVNDB::TqFtrsubtask;

/// Lists all that lies in the task's folder, on this machine for an upload and on the cloud disk for a download.
/// A folder comes before its content. The scan gives up as soon as `isWanted` is false.
Error scanFolder(const Task& task, const std::function<bool()>& isWanted, std::vector<Subtask>& entries);

/// Stores the entries of a scan, all or none, and gives each its id and that of the entry above it.
[[nodiscard]] bool storeSubtasks(std::vector<Subtask>& entries);

} // namespace transfer
