#include "agent/agent_environment.h"

#include "base/files.h"
#include "base/global_config.h"
#include "base/local_cipher.h"
#include "base/login_context.h"
#include "base/strings.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <optional>

namespace {

constexpr char kTokenCookie[] = "baas-authLink-Token";
constexpr char kModelKeyPrefix[] = "hmspqbj:";
constexpr char kTextModel[] = "glm-5";
constexpr char kMaxTokens[] = "32768";
constexpr size_t kSecretBytes = 32;
/// Kept free of automation at the top and the bottom of the screen.
constexpr int kScreenMargin = 14;
constexpr QRect kAreaWithoutScreen(0, 0, 1920, 1080);

constexpr std::pair<const char*, const char*> kFixedVariables[] = {
    {"LOCAL_WEBSERVER_URL", ""},
    {"SUPABASE_REWRITE_REST_PATH", "false"},
    {"SUPABASE_REQUEST_TIMEOUT_MS", "8000"},
    {"SUPABASE_REQUEST_MAX_RETRIES", "2"},
    {"SUPABASE_SESSION_INDEX_ENABLED", "true"},
    {"SESSION_CLOUD_FLUSH_EVENTS_ENABLED", "true"},
    {"OPENAI_MODEL_NAME", kTextModel},
    {"VISION_GUI_TYPE", "qwen3-vl"},
    {"VISION_GUI_MAX_CONTEXT_TOKENS", "131072"},
    {"ENABLE_TWO_STAGE_RECOGNITION", "true"},
    {"TWO_STAGE_RECOGNITION_MAX_DISTANCE", "100"},
    {"TWO_STAGE_RECOGNITION_TYPE", "qwen3-vl"},
    {"EDGE_NODE_TYPE", "local_desktop"},
    {"EDGE_AGENT_PROVIDER", "enabled"},
    {"EDGE_NODE_SIDECAR", "true"},
};

/// Each role gets five variables that start with its name, such as PLANNER_MODEL.
constexpr struct {
    const char* name;
    const char* model;
    const char* temperature;
} kModelRoles[] = {
    {"MANAGER", kTextModel, "0.7"},
    {"PLANNER", kTextModel, "0.7"},
    {"VISION_GUI", "qwen3-vl-235b-a22b-instruct", "0.7"},
    {"SUMMARIZER", kTextModel, "0.7"},
    {"CONTEXT_COMPRESSOR", kTextModel, "0.7"},
    {"TWO_STAGE_RECOGNITION", "qwen3-vl-30b-a3b-instruct", "0.3"},
};

void addPlatform(QProcessEnvironment& environment, const KVNGlobalConfig& config) {
    const QString base = config.baseUrl();
    environment.insert("API_URL", base);
    environment.insert("RUN_ENV", config.currentEnvKey());
    environment.insert("SUPABASE_AUTH_SERVICE_URL", withTrailingSlash(base) + "rivivi-cgw/supabase-auth");
    environment.insert("EDGE_CLOUD_URL", base + "rivivi-cgw/velmi-agent");
    if (!config.app().caFile.isEmpty())
        environment.insert("NODE_EXTRA_CA_CERTS", config.app().caFile);
}

void addUser(QProcessEnvironment& environment, const LoginContext& login) {
    environment.insert("KVN_REQUST_COOKIE", toQString(login.cookieText(";")));
    environment.insert("KVN_USER_ID", login.userId());
    environment.insert("ENTERPRISE_TENANT", login.orgCode());
}

void addModels(QProcessEnvironment& environment, const QString& url, const QString& key) {
    for (const char* name : {"KVN_MODEL_API_KEY", "OPENAI_API_KEY", "PPIO_API_KEY"})
        environment.insert(name, key);
    for (const char* name : {"KVN_MODEL_API_URL", "OPENAI_BASE_URL"})
        environment.insert(name, url);
    for (const auto& role : kModelRoles) {
        const QString prefix = role.name;
        environment.insert(prefix + "_API_KEY", key);
        environment.insert(prefix + "_BASE_URL", url);
        environment.insert(prefix + "_MODEL", role.model);
        environment.insert(prefix + "_TEMPERATURE", role.temperature);
        environment.insert(prefix + "_MAX_TOKENS", kMaxTokens);
    }
}

/// Reading cipher text as UTF-8 loses bytes, but existing vaults are locked with exactly this result.
/// Nothing without the installation's key.
std::optional<QString> encryptionSecret(const KVNGlobalConfig& config) {
    const std::string key = config.localAesKey();
    if (key.empty())
        return std::nullopt;
    const auto seed = QByteArray::fromBase64(QByteArray::fromStdString(config.appSecret("encryption-secret-seed")));
    return toQString(aesEncryptString(seed.toStdString(), key).substr(0, kSecretBytes));
}

QString automationArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area =
        screen ? QRect({}, screen->availableSize()).adjusted(0, kScreenMargin, 0, -kScreenMargin) : kAreaWithoutScreen;
    return QString("%1,%2,%3,%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

void addToSearchPath(QProcessEnvironment& environment, const QString& folder) {
    const QString path = environment.value("PATH");
    // An empty entry would stand for the working directory.
    if (!path.contains(folder, Qt::CaseInsensitive))
        environment.insert("PATH", path.isEmpty() ? folder : folder + QDir::listSeparator() + path);
}

} // namespace

void setupProcessEnvironment(QProcess& process) {
    const KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const LoginContext& login = LoginContext::current();

    auto environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : kFixedVariables)
        environment.insert(name, value);
    addPlatform(environment, config);
    addUser(environment, login);
    addModels(environment, config.baseUrl() + "api/v1", kModelKeyPrefix + toQString(login.getCookies()[kTokenCookie]));
    // No secret rather than an empty one, and not one that the environment of the user happened to hold.
    if (const std::optional<QString> secret = encryptionSecret(config))
        environment.insert("ENCRYPTION_SECRET", *secret);
    else
        environment.remove("ENCRYPTION_SECRET");
    environment.insert("VAULT_MASTER_KEY", toQString(config.appSecret("vault-master-key")));
    environment.insert("COMPUTER_USE_WINDOW_RECT", automationArea());
    addToSearchPath(environment, KVNGlobalConfig::appNodeServerPath({}));
    process.setProcessEnvironment(environment);
}
