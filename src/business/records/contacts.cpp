#include "business/records/contacts.h"

#include "business/records/json_form.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

TQUIFriendInfo::TQUIFriendInfo(const KVNDB::Row<KVNDB::TqFriend>& row) {
    uid = row->uid;
    mobile = row->mobile;
    name = row->name;
}

const JsonForm& TQUIFriendInfo::jsonForm() const {
    using Self = TQUIFriendInfo;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::uid, &Self::mobile, &Self::name>();
    return kForm;
}

const JsonForm& TQUIFriendRequest::jsonForm() const {
    using Self = TQUIFriendRequest;
    static const JsonForm kForm =
        FormOf<Self>()
            .writeOnly<&Self::uid, &Self::gmtTime, &Self::requestState, &Self::mobile, &Self::name, &Self::source,
                       &Self::content, &Self::orgName, &Self::reqReadType, &Self::refuseContent, &Self::sponsor>();
    return kForm;
}

TQUIPublicServiceType::TQUIPublicServiceType(const KVNDB::Row<KVNDB::TqPublicService>& row)
    : serviceName(row->service), service_type(std::to_string(row->id)), count(row->subCount) {}

const JsonForm& TQUIPublicServiceType::jsonForm() const {
    using Self = TQUIPublicServiceType;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::serviceName, &Self::service_type, &Self::count>();
    return kForm;
}

TQUIPublicServiceNumber::TQUIPublicServiceNumber(const KVNDB::Row<KVNDB::TqPublicService>& row)
    : phone(row->detail), sub_service(row->service) {}

const JsonForm& TQUIPublicServiceNumber::jsonForm() const {
    static const JsonForm kForm =
        FormOf<TQUIPublicServiceNumber>()
            .writeOnly<&TQUIPublicServiceNumber::phone, &TQUIPublicServiceNumber::sub_service>();
    return kForm;
}
