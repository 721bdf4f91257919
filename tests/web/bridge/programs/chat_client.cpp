// A whole client behind a page without a browser: chat_client UID MOBILE TOKEN.
// Each line of input is {"method", "params"} or {"event"}, and gets one line: the result, or the event's data.

#include "base/clock.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "store/settings/config_biz.h"
#include "tests/support/app_file.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/platform/start_session.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    test::startPlatformServices();
    CGlobalConfigBiz::instance()->open();
    CIMMessageBiz::instance();

    test::TestPage page;
    using namespace MessageEvent;
    for (const char* event : {kSyncFinished, kNewMessage, kReadAck, kRevoked, kReaction})
        page.listen(event);
    test::startSession(argv[1], argv[2], argv[3], nowMillis());

    for (std::string line; std::getline(std::cin, line);) {
        const nlohmann::json order = jsonParse(line);
        const nlohmann::json result = order.contains("event")
                                          ? page.nextEvent(order["event"])
                                          : page.call(order["module"], order["method"], order["params"]).json();
        std::cout << result << std::endl;
    }
    std::_Exit(0);
}
