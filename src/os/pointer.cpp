#include "os/pointer.h"

#include <QGuiApplication>
#include <QX11Info>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace os {

bool isLeftButtonDown() {
    if (!QX11Info::isPlatformX11())
        return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);

    xcb_connection_t* const connection = QX11Info::connection();
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, QX11Info::appRootWindow()), nullptr),
        &std::free);
    return reply && (reply->mask & XCB_KEY_BUT_MASK_BUTTON_1);
}

} // namespace os
