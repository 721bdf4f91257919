#pragma once

#include "base/singleton.h"

#include <atomic>
#include <string>

/// Delivers an event to every page that listens for it. The bridge's dispatcher implements this.
class IZRJSDelegage {
public:
    virtual ~IZRJSDelegage() = default;
    virtual void onJSEventCall(const std::string& eventId, const std::string& data) = 0;
};

/// Lets business code raise web events, from any thread, without knowing the bridge.
class ZRJSProcessManager : public KVNS::Singleton<ZRJSProcessManager> {
public:
    void setDelegate(IZRJSDelegage* delegate) { delegate_ = delegate; }

    /// Dropped while there is no bridge.
    void raise(const std::string& eventId, const std::string& data = {}) const {
        if (IZRJSDelegage* const delegate = delegate_)
            delegate->onJSEventCall(eventId, data);
    }

private:
    std::atomic<IZRJSDelegage*> delegate_;
};
