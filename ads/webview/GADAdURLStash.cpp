/*
 * Keeps one process-wide map, guarded by a mutex, from a URL's key to a weakly held web view and
 * that view's address. add, remove and viewForURL each turn the URL into a key through stashKey
 * first, which canonicalizes it and lowercases its scheme, so one URL written in different ways
 * reaches the same entry. A later add under the same key replaces the earlier view.
 */
#include "ads/webview/GADAdURLStash.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/StringUtilities.h"

namespace {

struct Entry {
    std::weak_ptr<GADWebView> view;
    // The address is kept apart from the weak pointer so that remove can match a view by pointer
    // even after the weak pointer can no longer be locked.
    const GADWebView* identity = nullptr;
};

struct Stash {
    std::mutex mutex;
    std::map<std::string, Entry> entries;
};

Stash& stash() {
    // Created once and never freed; the reset callback given to withReset empties the map under
    // its mutex.
    static Stash* const shared = foundation::ProcessState::withReset(new Stash(), [](Stash& s) {
        std::lock_guard lock(s.mutex);
        s.entries.clear();
    });
    return *shared;
}

// The entry a URL is kept under: its canonical form, with the scheme in
// lower case (a scheme is the same in any case).
std::optional<std::string> stashKey(const std::optional<foundation::URL>& url) {
    const auto canonical = GADAdURLStash::canonicalURLForURL(url);
    if (!canonical) {
        return std::nullopt;
    }
    const std::string& scheme = canonical->scheme();
    return foundation::lowercase(scheme) + canonical->absoluteString().substr(scheme.size());
}

}  // namespace

std::optional<foundation::URL> GADAdURLStash::canonicalURLForURL(
    const std::optional<foundation::URL>& url) {
    if (!url || url->port() || !url->host() || url->host()->empty()) {
        return url;
    }
    const std::string& host = *url->host();
    std::string text = url->absoluteString();
    for (auto at = text.find(host); at != std::string::npos;
         at = text.find(host, at + host.size() + 3)) {
        text.insert(at + host.size(), ":80");
    }
    if (const auto hash = text.rfind('#'); hash != std::string::npos) {
        text.resize(hash);
    }
    if (text.ends_with('/')) {
        text.pop_back();
    }
    return foundation::URL::fromString(text);
}

void GADAdURLStash::add(const std::optional<foundation::URL>& url,
                        const std::shared_ptr<GADWebView>& view) {
    const auto key = stashKey(url);
    // A URL that gives no key, or a null view, stores nothing.
    if (!key || !view) {
        return;
    }
    std::lock_guard lock(stash().mutex);
    stash().entries[*key] = Entry{view, view.get()};
}

void GADAdURLStash::remove(const std::optional<foundation::URL>& url, const GADWebView* view) {
    const auto key = stashKey(url);
    if (!key) {
        return;
    }
    std::lock_guard lock(stash().mutex);
    const auto found = stash().entries.find(*key);
    // The entry is erased only when the stored address equals `view`.
    if (found != stash().entries.end() && found->second.identity == view) {
        stash().entries.erase(found);
    }
}

std::shared_ptr<GADWebView> GADAdURLStash::viewForURL(const std::optional<foundation::URL>& url) {
    const auto key = stashKey(url);
    if (!key) {
        return nullptr;
    }
    std::lock_guard lock(stash().mutex);
    const auto found = stash().entries.find(*key);
    // An expired view comes back as nullptr, but its entry stays until it is removed or replaced.
    return found == stash().entries.end() ? nullptr : found->second.view.lock();
}

bool GADAdURLStash::hasStashedURLs() {
    std::lock_guard lock(stash().mutex);
    return !stash().entries.empty();
}
