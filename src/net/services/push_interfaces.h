#pragma once

// What the server pushes. Making one of these objects registers it, for the life of the process; the operations run
// on the dispatcher's threads, which they must not hold up.

#include "net/lorq/lorq_handler.h"
#include "net/services/chat_records.h"
#include "net/services/directory_records.h"

namespace KVNS {

class GroupChatInterface : public Lorq::LorqHandler {
public:
    GroupChatInterface() : LorqHandler("GroupChat") { registerHandlers(); }
    bool registerHandlers();

    virtual void notifyMsg(const PushedMessage& message) = 0;
};

class SingleChatInterface : public Lorq::LorqHandler {
public:
    SingleChatInterface() : LorqHandler("SingleChat") { registerHandlers(); }
    bool registerHandlers();

    virtual void sendInputStatus(const std::string& userId, int32_t state) = 0;
    virtual void notifyInputStatus(const std::string& userId, int32_t state) = 0;
    /// The message's group is 0.
    virtual void notifyMsg(const PushedMessage& message) = 0;
};

/// Session control.
class SCInterface : public Lorq::LorqHandler {
public:
    SCInterface() : LorqHandler("SC") { registerHandlers(); }
    bool registerHandlers();

    virtual void forceDisconnect(int32_t type) = 0;
    virtual void renewLoginSession(int32_t code, const std::string& text) = 0;
    virtual void logoff() = 0;
};

class IMLoginInterface : public Lorq::LorqHandler {
public:
    IMLoginInterface() : LorqHandler("IMLogin") { registerHandlers(); }
    bool registerHandlers();

    virtual void notifyHwToken(const std::string& pushToken, const std::vector<std::string>& spare) = 0;
};

class ContactsInterface : public Lorq::LorqHandler {
public:
    ContactsInterface() : LorqHandler("Contacts") { registerHandlers(); }
    bool registerHandlers();

    virtual void notifyOrgUsers(int64_t, int64_t, const std::vector<DeptUsers>& departments) = 0;
    virtual void notifyOrg(int64_t orgId, int64_t version, int32_t) = 0;
    virtual void notifyOrgChange(int64_t orgId, int32_t) = 0;
    virtual void notifyShareOrgUsers(int64_t, const std::string&, const std::vector<DeptUsers>& departments) = 0;
};

/// Ignores every push, for those who want only some.
class ContactsImpl : public ContactsInterface {
public:
    void notifyOrgUsers(int64_t, int64_t, const std::vector<DeptUsers>&) override {}
    void notifyOrg(int64_t, int64_t, int32_t) override {}
    void notifyOrgChange(int64_t, int32_t) override {}
    void notifyShareOrgUsers(int64_t, const std::string&, const std::vector<DeptUsers>&) override {}
};

class WorkCircleInterface : public Lorq::LorqHandler {
public:
    WorkCircleInterface() : LorqHandler("WorkCircle") { registerHandlers(); }
    bool registerHandlers();

    virtual void notifyMsg(int64_t, int64_t, int32_t) = 0;
    virtual void notifyWebMsg(int64_t, int64_t, int32_t, const std::string&, const std::string&,
                              const std::string&) = 0;
};

} // namespace KVNS
