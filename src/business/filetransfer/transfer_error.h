#pragma once

#include <string>

namespace http {
class Client;
}

namespace transfer {

/// How a step of a transfer has ended.
enum class [[nodiscard]] Error{
    None,        Unknown,       LocalFileMissing,    NoSpace,      NoAuthority, NotInGroup,
    FileMissing, FolderMissing, TargetFolderMissing, SpaceMissing, Expired,     TooLarge,
    TooDeep,
};

/// For the user; empty for no error.
std::string textOf(Error error);

/// What a service's refusals mean depends on what it was asked for.
struct Refusals {
    Error notFound = Error::FileMissing;
    Error notAllowed = Error::NoAuthority;
};

/// The meaning of a remote call's result. A failure is logged under the call's name.
Error checkCall(const char* call, int code, Refusals refusals = {});

/// Why the request's last transfer has failed.
Error failureOf(const http::Client& request);

} // namespace transfer
