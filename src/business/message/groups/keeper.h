#pragma once

namespace groups {

/// Makes this folder the GroupKeeper of messaging.
void installKeeper();

} // namespace groups
