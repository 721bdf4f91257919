#include "agent/agent_environment.h"

#include "base/global_config.h"
#include "base/login_context.h"
#include "tests/support/app_file.h"
#include "tests/support/test.h"

#include <QProcess>

namespace {

class SignedIn : public LoginContext {
    Cookies getCookies() const override { return {{"baas-authLink-Token", "t0k"}, {"a", "1"}}; }
    QString userId() const override { return "10002"; }
    QString orgCode() const override { return "acme"; }
};

QProcessEnvironment agentEnvironment() {
    QProcess process;
    setupProcessEnvironment(process);
    return process.processEnvironment();
}

TEST(AgentEnvironment, CarriesThePlatformTheUserAndTheKeys) {
    test::patchAppFile(test::environmentAt("https://platform.example/"));
    test::patchAppFile({{"ca-file", "/etc/own-ca.pem"}});
    qputenv("OPENAI_API_KEY", "the user's own");
    qputenv("INHERITED", "yes");
    qputenv("PATH", "/usr/bin");
    SignedIn login;
    LoginContext::install(&login);

    const QProcessEnvironment environment = agentEnvironment();
    const std::pair<const char*, QString> expected[] = {
        {"INHERITED", "yes"},
        {"API_URL", "https://platform.example/"},
        {"RUN_ENV", "online"},
        {"KVN_REQUST_COOKIE", "a=1;baas-authLink-Token=t0k;"},
        {"SUPABASE_AUTH_SERVICE_URL", "https://platform.example/rivivi-cgw/supabase-auth"},
        {"OPENAI_API_KEY", "hmspqbj:t0k"},
        {"CONTEXT_COMPRESSOR_API_KEY", "hmspqbj:t0k"},
        {"VISION_GUI_BASE_URL", "https://platform.example/api/v1"},
        {"TWO_STAGE_RECOGNITION_TEMPERATURE", "0.3"},
        {"COMPUTER_USE_WINDOW_RECT", "0,14,1920,1052"},
        {"KVN_USER_ID", "10002"},
        {"ENTERPRISE_TENANT", "acme"},
        {"NODE_EXTRA_CA_CERTS", "/etc/own-ca.pem"},
        {"VAULT_MASTER_KEY", "Hx5rMq2Tb8WvLn3Kc9PzRd7Yf4Gj6Ns1%"},
        {"PATH", KVNGlobalConfig::appDirPath() + "node-server/:/usr/bin"},
        // What OpenSSL makes of the shipped seed and key. A NUL byte in it would cut the variable short.
        {"ENCRYPTION_SECRET",
         QString::fromUtf8(QByteArray::fromHex("5c4cf17a2e65c447ff921b727db696e29380abc26e6b77ff1fe96088249dae82"))},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(environment.value(name), value) << name;
    EXPECT_FALSE(environment.contains("NODE_TLS_REJECT_UNAUTHORIZED"));

    const QString listed = "/usr/bin:" + KVNGlobalConfig::appNodeServerPath({}).toUpper();
    qputenv("PATH", listed.toUtf8());
    LoginContext::install(nullptr);
    EXPECT_EQ(agentEnvironment().value("PATH"), listed);
    EXPECT_EQ(agentEnvironment().value("KVN_MODEL_API_KEY"), "hmspqbj:");
}

// The secret is made with the installation's key. Without that key it would be empty, which the agent could take for a
// secret; and one inherited from the environment would be somebody else's.
TEST(AgentEnvironment, GetsNoSecretWithoutTheInstallationsKey) {
    test::patchAppFile({{"local-aes-key", ""}});
    test::startPlatformServices();
    qputenv("ENCRYPTION_SECRET", "inherited");
    EXPECT_FALSE(agentEnvironment().contains("ENCRYPTION_SECRET"));
    EXPECT_FALSE(agentEnvironment().contains("ENCRYPTION_SECRET"));
    EXPECT_EQ(test::logText().count("app.dat has no \"local-aes-key\""), 1);
}

} // namespace
