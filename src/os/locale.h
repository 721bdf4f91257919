#pragma once

namespace os {

/// Makes this process's character type UTF-8, whatever locale it was started in, and keeps the locale's other
/// categories. Texts, file names and window titles are UTF-8 throughout; in a locale of another character set (a
/// bare container has none at all) Qt would write file names and window titles in that set, and lose what it cannot
/// hold. It goes through the environment, so that the application object and every child process see the same.
/// Call it first in main(), before any thread starts.
void useUtf8CharacterType();

} // namespace os
