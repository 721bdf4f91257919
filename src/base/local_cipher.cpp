#include "base/local_cipher.h"

#include <cryptopp/aes.h>

namespace {

using CryptoPP::AES;

template <class Direction>
std::string processBlocks(std::string blocks, std::string_view key) {
    if (key.size() < AES::DEFAULT_KEYLENGTH || blocks.size() % AES::BLOCKSIZE != 0)
        return {};
    const Direction cipher(reinterpret_cast<const CryptoPP::byte*>(key.data()), AES::DEFAULT_KEYLENGTH);
    for (size_t offset = 0; offset < blocks.size(); offset += AES::BLOCKSIZE)
        cipher.ProcessBlock(reinterpret_cast<CryptoPP::byte*>(&blocks[offset]));
    return blocks;
}

} // namespace

std::string aesEncryptString(std::string_view plainText, std::string_view key) {
    std::string padded(plainText);
    padded.resize((padded.size() + AES::BLOCKSIZE - 1) / AES::BLOCKSIZE * AES::BLOCKSIZE);
    return processBlocks<AES::Encryption>(std::move(padded), key);
}

std::string aesDecryptString(std::string_view cipherText, std::string_view key, size_t length) {
    const std::string plainText = processBlocks<AES::Decryption>(std::string(cipherText), key);
    return length > 0 ? plainText.substr(0, length) : plainText;
}
