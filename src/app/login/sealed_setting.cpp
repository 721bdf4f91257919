#include "app/login/sealed_setting.h"

#include "base/global_config.h"
#include "base/local_cipher.h"
#include "base/strings.h"

bool writeSealedSetting(const QString& key, const QByteArray& plainText) {
    KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const std::string aesKey = config.localAesKey();
    if (aesKey.empty()) {
        config.removeSetting(key);
        return false;
    }
    config.setSetting(key, toQString(base64EncodeStd(aesEncryptString(plainText.toStdString(), aesKey))));
    return true;
}

QByteArray readSealedSetting(const QString& key) {
    const KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const QByteArray cipherText = QByteArray::fromBase64(config.getSetting(key).toUtf8());
    // The first zero byte is the start of the padding.
    return aesDecryptString(cipherText.toStdString(), config.localAesKey()).c_str();
}
