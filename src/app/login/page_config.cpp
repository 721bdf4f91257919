// KVNLoginBodyPanel: the title, the logo and the login methods that the platform chooses.

#include "app/login/body_panel.h"
#include "app/login/login_settings.h"
#include "app/login/page_parts.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "net/http/api_request.h"
#include "net/http/file_download_mgr.h"

#include <QTimer>

namespace {

constexpr char kConfigApi[] = "rivivi-cgw/baas-authlink-facade/client/setting/pc/login/get";
constexpr int kLogoTimeoutSeconds = 60;
constexpr int kLogoMargins = 64;

KVNGlobalConfig& settings() {
    return *KVNGlobalConfig::instance();
}

} // namespace

QList<KVNLoginBrandHeaderWidget*> KVNLoginBodyPanel::headers() const {
    return findChildren<KVNLoginBrandHeaderWidget*>();
}

void KVNLoginBodyPanel::restoreBrand() {
    if (const QString title = settings().getSetting(login_settings::kPageTitle); !title.isEmpty())
        applyTitle(title);
    // A cached logo comes at once, and is fitted to a width that the panel has only when it has been laid out.
    QTimer::singleShot(0, this, [this] {
        if (const QString url = settings().getSetting(login_settings::kPageIcon); !url.isEmpty())
            fetchLogo(url);
    });
}

void KVNLoginBodyPanel::requestConfig() {
    auto* request = new KVNCommonApiRequest(kConfigApi, this);
    request->start(this, [this](bool succeed, const QString& message, const QJsonObject& answer) {
        if (!succeed) {
            LOG_ERROR("[UI] 获取登录配置信息失败, {}", message);
            return;
        }
        applyConfig(parseObject(answer["data"]["configJson"].toString().toUtf8()));
        showFirstPage();
        settings().setSupportSmsm(smsEnabled_);
    });
}

void KVNLoginBodyPanel::applyConfig(const QJsonObject& config) {
    if (config.isEmpty()) {
        LOG_INFO("[UI] login page config is empty.");
        return;
    }

    if (const QString title = config["title"].toString(); !title.isEmpty()) {
        applyTitle(title);
        settings().setSetting(login_settings::kPageTitle, title);
    }

    const QString logo = config["logo"].toString();
    settings().setSetting(login_settings::kPageIcon, logo);
    if (logo.isEmpty())
        showBuiltInLogo();
    else
        fetchLogo(logo);

    // To allow no method is to allow both.
    const bool sms = config["loginMethods"]["sms"].toBool();
    const bool password = config["loginMethods"]["password"].toBool();
    smsEnabled_ = sms || !password;
    passwordEnabled_ = password || !sms;
}

void KVNLoginBodyPanel::applyTitle(const QString& title) {
    title_ = title;
    for (KVNLoginBrandHeaderWidget* header : headers())
        header->setTitle(title);
}

void KVNLoginBodyPanel::fetchLogo(const QString& url) {
    KVNFileDownloadMgr::instance()->downloadToCache(
        url, ".png", kLogoTimeoutSeconds, this, [this, url](const QString&, const QString& path, bool succeed) {
            // The platform may have named another logo while the last run's was on its way.
            if (succeed && url == settings().getSetting(login_settings::kPageIcon))
                applyLogo(QPixmap(path));
        });
}

void KVNLoginBodyPanel::applyLogo(const QPixmap& logo) {
    if (logo.isNull())
        return;
    logo_ = logo;
    logoSize_ = KVNLoginBrandHeaderWidget::logoSize(logo.size(), devicePixelRatioF(), width() - kLogoMargins);
    for (KVNLoginBrandHeaderWidget* header : headers())
        header->setLogo(logo_, logoSize_);
}

void KVNLoginBodyPanel::showBuiltInLogo() {
    logo_ = {};
    std::ranges::for_each(headers(), &KVNLoginBrandHeaderWidget::showBuiltInLogo);
}

void KVNLoginBodyPanel::brand(KVNLoginBrandHeaderWidget& header) const {
    if (!title_.isEmpty())
        header.setTitle(title_);
    if (!logo_.isNull())
        header.setLogo(logo_, logoSize_);
}
