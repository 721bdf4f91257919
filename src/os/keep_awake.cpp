#include "os/keep_awake.h"

#include <QX11Info>

#include <X11/extensions/scrnsaver.h>

namespace os {

void keepAwake() {
    if (!QX11Info::isPlatformX11())
        return;
    int firstEvent = 0;
    int firstError = 0;
    if (XScreenSaverQueryExtension(QX11Info::display(), &firstEvent, &firstError)) {
        XScreenSaverSuspend(QX11Info::display(), True);
        XFlush(QX11Info::display());
    }
}

} // namespace os
