#pragma once

#include "widgets/progress_dialog.h"

#include <QTimer>

/// Accompanies the switch to a new package. The switch reports no progress, so the bar's is only an animation.
/// The dialog closes and deletes itself a moment after it has been told the outcome.
class UpdateProgressDialog : public KVNProgressDialog {
public:
    UpdateProgressDialog();

    void succeed();
    void fail(const QString& error);

private:
    void animate(int intervalMs, void (UpdateProgressDialog::*step)());
    void stepWhileWaiting();
    void stepToEnd();

    QTimer timer_;
    int progress_ = 0;
};
