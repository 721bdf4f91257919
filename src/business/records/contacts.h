#pragma once

// Contacts outside the directory as the pages see them. A row handed to a record must not be null.

#include "business/records/json_record.h"
#include "store/tables/friend_tables.h"
#include "store/tables/public_service_table.h"

/// A friend's id, mobile number and name.
struct TQUIFriendInfo : KVNDB::TqFriend, JSONHelper::Json_SerializeBase {
    explicit TQUIFriendInfo(const KVNDB::Row<KVNDB::TqFriend>& row);
    const JSONHelper::JsonForm& jsonForm() const override;
};

/// A request to become friends.
struct TQUIFriendRequest : KVNDB::TqFriendrequest, JSONHelper::Json_SerializeBase {
    const JSONHelper::JsonForm& jsonForm() const override;
};

/// A kind of public service.
struct TQUIPublicServiceType : JSONHelper::Json_SerializeBase {
    explicit TQUIPublicServiceType(const KVNDB::Row<KVNDB::TqPublicService>& row);
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string serviceName;
    /// The row's id as decimal text.
    std::string service_type;
    int32_t count = 0;
};

/// A public service's telephone number.
struct TQUIPublicServiceNumber : JSONHelper::Json_SerializeBase {
    explicit TQUIPublicServiceNumber(const KVNDB::Row<KVNDB::TqPublicService>& row);
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string phone;
    std::string sub_service;
};
