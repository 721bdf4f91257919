#include "base/digest.h"

#include <QFile>

#include <array>
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

namespace {

constexpr qint64 kPieceSize = 64 * 1024;

/// Crypto++'s MD5, which is quicker than Qt's on the large files that are sent.
class Md5 {
public:
    void addData(const char* bytes, size_t size) { hash_.Update(reinterpret_cast<const CryptoPP::byte*>(bytes), size); }

    QByteArray result() {
        QByteArray digest(CryptoPP::Weak::MD5::DIGESTSIZE, Qt::Uninitialized);
        hash_.Final(reinterpret_cast<CryptoPP::byte*>(digest.data()));
        return digest;
    }

private:
    CryptoPP::Weak::MD5 hash_;
};

template <class Hash>
QString hashOfFile(const QString& path, Hash&& hash) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    std::array<char, kPieceSize> piece;
    qint64 size = 0;
    while ((size = file.read(piece.data(), kPieceSize)) > 0)
        hash.addData(piece.data(), static_cast<int>(size));
    return size < 0 ? QString() : QString(hash.result().toHex());
}

} // namespace

std::string md5HexStd(std::string_view bytes) {
    Md5 hash;
    hash.addData(bytes.data(), bytes.size());
    return hash.result().toHex().toUpper().toStdString();
}

QString md5HexString(const QByteArray& bytes) {
    return hashHex(bytes, QCryptographicHash::Md5);
}

QString hashHex(const QByteArray& bytes, QCryptographicHash::Algorithm algorithm) {
    return QCryptographicHash::hash(bytes, algorithm).toHex();
}

QString hashHexUtf8(const QString& text, QCryptographicHash::Algorithm algorithm) {
    return hashHex(text.toUtf8(), algorithm);
}

QString fileHashHex(const QString& path, QCryptographicHash::Algorithm algorithm) {
    return hashOfFile(path, QCryptographicHash(algorithm));
}

QString fileMd5(const QString& path) {
    return hashOfFile(path, Md5());
}

std::string fileMd5Std(const QString& path) {
    return fileMd5(path).toStdString();
}
