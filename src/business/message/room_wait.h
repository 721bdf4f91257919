#pragma once

#include <functional>

/// Runs the work again on the messaging queue a while later, and so on until it stops asking: for what could not be
/// stored because the disk was full. The work belongs to the user of this thread, and is dropped when that user
/// leaves; the next login's synchronisation then fetches what is still unread.
void retryWhenThereIsRoom(std::function<void()> work);
