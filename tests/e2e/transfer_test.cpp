// The real executable sending files while its link keeps failing: every login after a cut resumes what the
// directory's synchronisation left undone, and the uploads must get their turn all the same.

#include "sandbox/server/world/generator.h"
#include "tests/support/client/client.h"
#include "tests/support/files.h"
#include "tests/support/test.h"

#include <nlohmann/json.hpp>

using nlohmann::json;
using sandbox::kColleague;
using sandbox::kEmployee;
using namespace std::chrono_literals;

namespace {

constexpr int64_t kSecondOrganisation = 8;
constexpr int kDepartments = 400;
/// More logins in a row than the client's pool has workers.
constexpr int kCuts = 30;
constexpr int kUploads = 4;

TEST(Transfer, UploadsEndAndTheNextOnesStartWhileEveryLoginOfAFailingLinkResumesTheDirectory) {
    sandbox::Sandbox platform;
    {
        const auto world = platform.world();
        sandbox::generateOrganisation(*world, kSecondOrganisation, kDepartments, kDepartments);
        world->accounts.at(kEmployee).orgIds.push_back(kSecondOrganisation);
        world->singleChat(kEmployee, kColleague);
    }
    // Each department's members come slowly, so that the synchronisation of one login is still under way at the next.
    platform.rpc().intercept([](const sandbox::RpcCall& call) {
        sandbox::RpcFault fault;
        if (call.method == "getUsersSegment")
            fault.delay = 5s;
        return fault;
    });
    const auto logins = [&] { return platform.rpc().calls("uidTokenLoginAi").size(); };
    const auto uploaded = [&] { return platform.rpc().calls("uploadSuc").size(); };

    test::Client client(platform);
    client.start();
    client.signIn();
    ASSERT_EVENTUALLY(!platform.rpc().calls("getUsersSegment").empty());
    for (int cut = 0; cut < kCuts; ++cut) {
        const size_t before = logins();
        platform.rpc().close(sandbox::RpcServer::kEveryPeer);
        ASSERT_EVENTUALLY(logins() > before);
    }

    const QString bridge = "import(new URL('js/bridge.js', location.href).href)";
    for (int upload = 0; upload < kUploads; ++upload) {
        const std::string name = "flapping-" + std::to_string(upload) + ".bin";
        const QString path =
            test::writeFile(test::scratchPath(QString::fromStdString(name)), test::randomBytes(20000 + upload, upload));
        const json order{{"chatId", "u" + std::string(kColleague)},
                         {"seqId", std::to_string(4200 + upload)},
                         {"customData", std::to_string(upload)},
                         {"fileInfo", {{"path", path.toStdString()}, {"name", name}}}};
        client.page().evaluate(QString("%1.then(({ call }) => call('filetrans', 'addFileToChat', %2)), 0")
                                   .arg(bridge, QString::fromStdString(order.dump())));
    }
    // Three run at a time, so the last one starts only once one of the others has ended.
    EXPECT_TRUE(test::waitFor([&] { return uploaded() == kUploads; }, 60s))
        << uploaded() << " of " << kUploads << " uploads ended\n"
        << client.log().right(20000).toStdString();
}

} // namespace
