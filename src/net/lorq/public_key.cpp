#include "net/lorq/public_key.h"

#include "net/lorq/cipher.h"

#include <QByteArray>
#include <QtEndian>

// GCC 12, when it optimises, sees an over-read that is not there where Crypto++ puts a scheme's name together.
#pragma GCC diagnostic ignored "-Wstringop-overread"

#include <cryptopp/asn.h>
#include <cryptopp/eccrypto.h>
#include <cryptopp/filters.h>
#include <cryptopp/oids.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>
#include <cryptopp/sm3.h>

namespace Lorq {
namespace {

using namespace CryptoPP;
using Sm2Curve = DL_GroupParameters_EC<ECP>;

constexpr size_t kCoordinateSize = 32;
// Eight bytes more than the group's order, so that reducing the number leaves no measurable bias.
constexpr size_t kEphemeralSize = kCoordinateSize + 8;

const byte* bytesOf(std::string_view text) {
    return reinterpret_cast<const byte*>(text.data());
}

ECP::Point loadSm2Point(const Sm2Curve& curve, std::string_view keyInfo) {
    StringSource source(bytesOf(keyInfo), keyInfo.size(), true);
    BERSequenceDecoder info(source);
    BERSequenceDecoder algorithm(info);
    const OID keyKind(algorithm);
    const OID curveName(algorithm);
    algorithm.MessageEnd();

    SecByteBlock encoded;
    unsigned unusedBits = 0;
    BERDecodeBitString(info, encoded, unusedBits);
    info.MessageEnd();

    ECP::Point point;
    const bool isSm2 = curveName == ASN1::sm2p256v1() || curveName == ASN1::sm2p256v1() + 3 + 1;
    if (keyKind != ASN1::id_ecPublicKey() || !isSm2 || !curve.GetCurve().DecodePoint(point, encoded, encoded.size()) ||
        point.identity || !curve.GetCurve().VerifyPoint(point))
        BERDecodeError();
    return point;
}

std::string coordinate(const Integer& value) {
    std::string bytes(kCoordinateSize, '\0');
    value.Encode(reinterpret_cast<byte*>(bytes.data()), bytes.size());
    return bytes;
}

std::string deriveMask(const std::string& secret, size_t size) {
    std::string mask;
    for (quint32 counter = 1; mask.size() < size; ++counter) {
        std::string suffix(sizeof counter, '\0');
        qToBigEndian(counter, suffix.data());
        mask += sm3Digest(secret + suffix);
    }
    mask.resize(size);
    return mask;
}

template <class Scheme>
std::string rsaEncrypt(std::string_view keyInfo, std::string_view plain) {
    StringSource source(bytesOf(keyInfo), keyInfo.size(), true);
    const typename Scheme::Encryptor encryptor(source);
    AutoSeededRandomPool random;
    std::string sealed;
    // NOLINTNEXTLINE(bugprone-unused-raii): the pipeline runs as it is made.
    StringSource(bytesOf(plain), plain.size(), true, new PK_EncryptorFilter(random, encryptor, new StringSink(sealed)));
    return sealed;
}

} // namespace

std::string sm3Digest(std::string_view bytes) {
    std::string digest(SM3::DIGESTSIZE, '\0');
    SM3().CalculateDigest(reinterpret_cast<byte*>(digest.data()), bytesOf(bytes), bytes.size());
    return digest;
}

std::string sm2Encrypt(std::string_view keyInfo, std::string_view plain, std::string_view ephemeral) {
    const Sm2Curve curve(ASN1::sm2p256v1());
    const Integer k = Integer(bytesOf(ephemeral), ephemeral.size()) % curve.GetSubgroupOrder();
    if (k.IsZero())
        throw InvalidArgument("the ephemeral number is zero");
    const ECP::Point announced = curve.ExponentiateBase(k);
    const ECP::Point shared = curve.ExponentiateElement(loadSm2Point(curve, keyInfo), k);
    const std::string x = coordinate(shared.x);
    const std::string y = coordinate(shared.y);

    std::string masked = deriveMask(x + y, plain.size());
    xorbuf(reinterpret_cast<byte*>(masked.data()), bytesOf(plain), plain.size());
    return '\x04' + coordinate(announced.x) + coordinate(announced.y) + masked + sm3Digest(x + std::string(plain) + y);
}

PublicKeyEncryptor::PublicKeyEncryptor(PublicKeyType type, std::string_view keyText)
    : type_(type),
      keyInfo_(QByteArray::fromBase64(QByteArray(keyText.data(), static_cast<int>(keyText.size()))).toStdString()) {}

bool PublicKeyEncryptor::encrypt(std::string_view plain, std::string& output) const try {
    switch (type_) {
    case RSA_PKCS1_V15:
        output += rsaEncrypt<RSAES<PKCS1v15>>(keyInfo_, plain);
        return true;
    case RSA_OAEP_SHA256:
        output += rsaEncrypt<RSAES<OAEP<SHA256>>>(keyInfo_, plain);
        return true;
    case SM2:
        output += sm2Encrypt(keyInfo_, plain, randomBytes(kEphemeralSize));
        return true;
    }
    return false;
} catch (const Exception&) {
    return false;
}

} // namespace Lorq
