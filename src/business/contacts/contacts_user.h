#pragma once

#include "business/session/user_stay.h"
#include "net/services/directory_records.h"

/// What the directory keeps for the length of a user's stay.
class ContactsUser : public UserStay {
public:
    using Versions = std::map<int64_t, int64_t>;

    explicit ContactsUser(const std::string& uid);

    /// The search index of that name.
    std::string indexKey(const std::string& name) const { return indexRoot_ + name + '/'; }

    // Only inside whileSignedIn().

    void loadVersions();
    void saveVersions() const;

    /// Up to which version each organisation is stored.
    Versions versions;
    std::map<int64_t, KVNS::OrgConfigInfo> configs;
    /// How many builds of each organisation's member index are not saved yet.
    std::map<int64_t, int> openIndexBuilds;

private:
    const std::string indexRoot_;
};
