#pragma once

// The pictures that tell people from programs, as Base64 of PNG. They need no font, and so no display.

#include <string>

namespace sandbox {

std::string randomDigits(int count);

std::string drawDigits(const std::string& digits);

} // namespace sandbox
