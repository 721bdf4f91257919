#pragma once

#include "base/seam.h"
#include "web/view/web_js_data.h"

#include <vector>

class BridgePage;

/// The bridge as the pages see it. The dispatcher installs itself when it is made; until then calls are dropped.
class KVNJSDelegate : public Seam<KVNJSDelegate> {
public:
    /// Answers and events reach a page from now until it is removed.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the dispatcher keeps it, so it comes by value.
    virtual void addHandler(const std::string& /*key*/, std::shared_ptr<BridgePage> /*page*/) {}
    virtual void removeHandler(const std::string& /*key*/) {}

    /// From any thread; returns at once.
    virtual void handleJSCall(const KVNWebJSDataPtr& /*call*/) {}
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the dispatcher keeps them, so they come by value.
    virtual void HandleDragOrPasteFilesAndFolders(std::vector<std::string> /*paths*/, bool /*isDrag*/) {}
    /// Where the developer's mock table sends that URL; empty when it has nothing to say.
    virtual std::string findMocRequestUrl(const std::string& /*url*/) const { return {}; }
};
