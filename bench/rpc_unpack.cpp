// A page of the directory from the socket's bytes to records, against decrypting and inflating it by hand and decoding
// the records with the same codec.

#include "bench/support/comparison.h"
#include "net/lorq/cipher.h"
#include "net/lorq/frame.h"
#include "net/lorq/frame_splitter.h"
#include "net/services/directory.h"
#include "sandbox/server/rpc/rpc_server.h"
#include "tests/support/isolation.h"

#include <cryptopp/gcm.h>
#include <cryptopp/sm4.h>
#include <random>
#include <zlib.h>

namespace {

constexpr size_t kRecords = 3000;
constexpr int kRounds = 51;
constexpr size_t kReadSize = 65536;
// The size of SM4's key, of the IV that follows it, and of GCM's tag.
constexpr size_t kBlock = 16;

using Members = std::vector<KVNS::OrgUserInfo>;

Members makeMembers() {
    const std::pair<std::string, std::string> syllables[] = {{"王", "wang"}, {"李", "li"},   {"张", "zhang"},
                                                             {"伟", "wei"},  {"芳", "fang"}, {"敏", "min"},
                                                             {"静", "jing"}, {"磊", "lei"},  {"洋", "yang"}};
    std::minstd_rand random;
    Members members(kRecords);
    for (KVNS::OrgUserInfo& member : members) {
        member.uid = random();
        member.deptId = random() % 200;
        member.mobile = std::to_string(13'000'000'000 + random());
        member.title = "软件工程师";
        for (int character = 0; character < 3; ++character) {
            const auto& [written, spoken] = syllables[random() % std::size(syllables)];
            member.name += written;
            member.pinyin += spoken;
            member.shortPinyin += spoken.front();
        }
        member.email = member.pinyin + "@example.com";
        member.departmentIds = std::to_string(member.deptId);
        member.activated = true;
    }
    return members;
}

Members readMembers(std::string_view answer) {
    Members members;
    bool end = false;
    bench::require(ContactsClient::getUsersSegment.readAnswer(answer, {}, 0, 0, 0, {}, members, end) == 0 &&
                       members.size() == kRecords,
                   "every record is read");
    return members;
}

/// The steps of the reader, a dispatcher worker and the stub, on one thread.
Members unpackMembers(std::string_view wire, const Lorq::SessionCipher& cipher) {
    Lorq::PkgHandler splitter;
    for (size_t start = 0; start < wire.size(); start += kReadSize) {
        std::string_view chunk = wire.substr(start, kReadSize);
        bench::require(splitter.extract(chunk) != Lorq::PkgHandler::Piece::HeadError, "the head is sound");
    }
    const Lorq::UnpackedFrame frame = Lorq::unpackFrame(splitter.takeFrame(), &cipher);
    Lorq::Unpacker in(frame.body);
    Lorq::unpackHead(in);

    return readMembers(std::string_view(frame.body).substr(in.position()));
}

Members decryptInflateAndDecode(std::string_view sealed, std::string_view key) {
    const auto bytesOf = [](std::string_view text) { return reinterpret_cast<const Bytef*>(text.data()); };
    const size_t size = sealed.size() - kBlock;
    const auto plain = std::make_unique_for_overwrite<char[]>(size);
    CryptoPP::GCM<CryptoPP::SM4>::Decryption gcm;
    gcm.SetKeyWithIV(bytesOf(key), kBlock, bytesOf(key) + kBlock, kBlock);
    gcm.ProcessData(reinterpret_cast<Bytef*>(plain.get()), bytesOf(sealed), size);
    bench::require(gcm.TruncatedVerify(bytesOf(sealed) + size, kBlock), "the tag is right");

    const std::string_view packed(plain.get(), size);
    Lorq::Unpacker in(packed);
    uLongf length = in.readCount();
    const auto inflated = std::make_unique_for_overwrite<Bytef[]>(length);
    bench::require(::uncompress(inflated.get(), &length, bytesOf(packed) + in.position(), in.remaining()) == Z_OK,
                   "the body inflates");

    const std::string_view body(reinterpret_cast<const char*>(inflated.get()), length);
    Lorq::Unpacker inBody(body);
    Lorq::unpackHead(inBody);
    return readMembers(body.substr(inBody.position()));
}

int run() {
    const Lorq::SessionCipher cipher(Lorq::randomBytes(2 * kBlock), Lorq::SM4_BY_KEY);
    const std::string body = Lorq::makeBody({"Contacts", "getUsersSegment", Lorq::PackageHead::kResponse, 1},
                                            sandbox::packAnswer(0, makeMembers(), true));
    const std::string wire = Lorq::buildFrame(body, &cipher).value();
    std::string sealed;
    bench::require(cipher.encrypt(Lorq::compressBody(body).value(), sealed) == Lorq::kCipherOk, "the body is sealed");

    bench::compare("rpc-unpack", kRounds, bench::timed([&] { unpackMembers(wire, cipher); }),
                   bench::timed([&] { decryptInflateAndDecode(sealed, cipher.key); }));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, run);
}
