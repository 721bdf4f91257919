#include "app/tool_tip_filter.h"

#include "widgets/custom_tool_tip.h"

#include <QHelpEvent>

bool KVNCustomizedAppEventFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Leave)
        KVNCustomToolTip::hideText();
    if (event->type() != QEvent::ToolTip)
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->toolTip().isEmpty())
        return false;
    KVNCustomToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), widget->toolTip());
    return true;
}
