#pragma once

#include "sandbox/server/services/switchboard.h"

namespace sandbox {

enum class Rank { Anybody, Member, Administrator, Owner };

/// Who calls a group method, and on which group.
struct GroupCall {
    template <class Notice>
    int announce(int type, const Notice& notice) const {
        board.world.groupsChangedAt = board.world.tick();
        board.announce(group.id, uid, type, notice);
        return 0;
    }

    /// Those of the users who are in the group.
    KVNS::GroupMembers membersAmong(const std::vector<std::string>& uids) const;
    bool has(Rank rank) const;

    Switchboard& board;
    Group& group;
    const std::string uid;
    const std::string name;
};

/// Serves a method whose first argument is a group id, to callers of at least that rank.
template <class Method, class Function>
void serveGroupMethod(Switchboard& board, const Method& method, Rank rank, Function handler) {
    board.serve(method, [&board, rank, handler](RpcPeer& peer, int64_t groupId, auto&... values) -> int {
        const auto group = board.world.groups.find(groupId);
        if (group == board.world.groups.end())
            return kNotFound;
        const GroupCall call{board, group->second, peer.uid, board.world.nameOf(peer.uid)};
        return call.has(rank) ? handler(call, values...) : kNotAllowed;
    });
}

} // namespace sandbox
