#include "business/session/user_stay.h"

#include "business/session/login_biz.h"

bool UserStay::isSignedIn() const {
    return !ended_ && CLoginBiz::instance()->GetUserId() == uid_;
}

void UserStay::end() {
    const std::lock_guard lock(mutex_);
    ended_ = true;
}
