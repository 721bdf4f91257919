#include "net/lorq/package.h"

#include "net/lorq/codec.h"

namespace Lorq {
namespace {

constexpr size_t kHeadAllowance = 32;

} // namespace

void packHead(Packer& out, const PackageHead& head) {
    Codec<PackageHead>::write(out, head);
}

PackageHead unpackHead(Unpacker& in) {
    PackageHead head;
    Codec<PackageHead>::read(in, head);
    return head;
}

std::string makeBody(const PackageHead& head, std::string_view payload) {
    std::string body;
    body.reserve(kHeadAllowance + head.service.size() + head.method.size() + payload.size());
    Packer out(body);
    packHead(out, head);
    body += payload;
    return body;
}

} // namespace Lorq
