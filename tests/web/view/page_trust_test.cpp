#include "base/global_config.h"
#include "tests/support/test.h"
#include "web/view/page_trust.h"

// A view keeps its last verdict, since a page makes all its calls from one origin; a change of what is trusted must
// still reach it at once.
TEST(PageTrust, JudgesAnOriginAnewOnceTheEnvironmentOrTheFurtherOriginChanges) {
    KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const QString before = config.currentEnvKey();
    config.updateEnvs("add", "lab", {{"key", "lab"}, {"url", "http://lab.test:81/"}});
    const QUrl lab("http://lab.test:81");
    const QUrl partner("https://partner.test");
    PageTrust trust;

    EXPECT_FALSE(trust.accepts(lab));
    ASSERT_TRUE(config.selectEnv("lab"));
    EXPECT_TRUE(trust.accepts(lab));
    ASSERT_TRUE(config.selectEnv(before));
    EXPECT_FALSE(trust.accepts(lab));

    EXPECT_FALSE(trust.accepts(partner));
    trust.setFurtherOrigin(QUrl("https://partner.test/app/start"));
    EXPECT_TRUE(trust.accepts(partner));
    trust.setFurtherOrigin(QUrl("https://other.test/"));
    EXPECT_FALSE(trust.accepts(partner));
    config.updateEnvs("remove", "lab", {});
}
