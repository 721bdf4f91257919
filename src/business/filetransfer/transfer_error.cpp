#include "business/filetransfer/transfer_error.h"

#include "base/log.h"
#include "base/sdk_localization.h"
#include "net/http/http_client.h"

#include <map>

namespace transfer {
namespace {

constexpr int kServiceNotFound = 601;
constexpr int kServiceNotAllowed = 612;

} // namespace

std::string textOf(Error error) {
    static const std::map<Error, const char*> kKeys{
        {Error::Unknown, "ls_sdk_file_trans_unknown_error"},
        {Error::LocalFileMissing, "ls_sdk_file_trans_local_file_not_found"},
        {Error::NoSpace, "ls_sdk_chat_file_trans_storage_size_out"},
        {Error::NoAuthority, "ls_sdk_file_trans_no_authority"},
        {Error::NotInGroup, "ls_sdk_file_trans_not_in_group"},
        {Error::FileMissing, "ls_sdk_chat_file_trans_not_find_file"},
        {Error::FolderMissing, "ls_sdk_chat_file_trans_not_find_dir"},
        {Error::TargetFolderMissing, "ls_sdk_chat_file_trans_not_find_dest_dir"},
        {Error::SpaceMissing, "ls_sdk_file_trans_cannt_find_shareid"},
        {Error::Expired, "ls_sdk_chat_file_trans_file_expired"},
        {Error::TooLarge, "ls_sdk_file_trans_excceed_max_upload_size"},
        {Error::TooDeep, "ls_sdk_chat_file_trans_dir_level_error"},
    };
    return error == Error::None ? std::string() : SDKLocalizationHelper::localize(kKeys.at(error));
}

Error checkCall(const char* call, int code, Refusals refusals) {
    if (code == 0)
        return Error::None;
    LOG_ERROR("{} failed, ret = {}", call, code);
    if (code == kServiceNotFound)
        return refusals.notFound;
    return code == kServiceNotAllowed ? refusals.notAllowed : Error::Unknown;
}

Error failureOf(const http::Client& request) {
    static const std::map<int, Error> kByStatus{{401, Error::NoAuthority}, {403, Error::NoAuthority},
                                                {404, Error::FileMissing}, {410, Error::Expired},
                                                {413, Error::TooLarge},    {507, Error::NoSpace}};
    if (request.lastResult() == http::kWriteFailed)
        return Error::NoSpace;
    const auto known = kByStatus.find(request.httpStatus());
    return known == kByStatus.end() ? Error::Unknown : known->second;
}

} // namespace transfer
