#pragma once

// AES-128 in ECB mode with zero padding: the format in which credentials are stored on this machine.
// The key is its first 16 bytes; with a shorter one both functions give an empty result.

#include <string>
#include <string_view>

std::string aesEncryptString(std::string_view plainText, std::string_view key);

/// The first `length` bytes, or for 0 all of them with the padding. Empty unless the text is whole blocks.
std::string aesDecryptString(std::string_view cipherText, std::string_view key, size_t length = 0);
