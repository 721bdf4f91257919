// The real executable started as a bare container starts it, with no locale at all.

#include "tests/support/client/client.h"
#include "tests/support/test.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

/// The window's WM_NAME, decoded whatever its encoding; the older desktop tools read only that one.
QString legacyName(const QString& window) {
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), XCloseDisplay);
    XTextProperty property{};
    if (!display || !XGetWMName(display.get(), window.toULong(), &property))
        return {};
    char** list = nullptr;
    int count = 0;
    QString name;
    if (Xutf8TextPropertyToTextList(display.get(), &property, &list, &count) == Success && count > 0)
        name = QString::fromUtf8(list[0]);
    XFreeStringList(list);
    XFree(property.value);
    return name;
}

TEST(Locale, WithoutOneTheWindowsAreTitledInFullAndTheSignInWorks) {
    sandbox::Sandbox platform;
    test::Client client(platform, {.withoutLocale = true});
    client.start();
    ASSERT_EVENTUALLY(client.shows(test::Client::kLoginTitle));
    EXPECT_EQ(legacyName(client.windows(test::Client::kLoginTitle).value(0)), test::Client::kLoginTitle);
    client.signIn();
    EXPECT_TRUE(client.shows(test::Client::kMainTitle));
}

} // namespace
