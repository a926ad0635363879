/*
 * Holds callbacks until Fire or Take hands them over, each at most once. Both swap the list out
 * before running anything, so callbacks may add or remove entries without disturbing the loop.
 */
#include "services/ads/AdCallbackList.h"

#include <algorithm>
#include <memory>

namespace PelkoEngine::Ads {

AdCallbackList::ListenerId AdCallbackList::Add(Callback callback) {
    if (!callback) return 0;
    // Ids start at 1, which leaves 0 to mean not listed.
    const ListenerId id = ++_nextId;
    _entries.push_back({id, std::move(callback)});
    return id;
}

void AdCallbackList::Remove(ListenerId id) {
    if (id == 0) return;
    std::erase_if(_entries, [id](const Entry& entry) { return entry.id == id; });
    // Reaches entries a running Fire has already taken: without its id here, Fire skips the
    // callback.
    std::erase(_running, id);
}

void AdCallbackList::Fire() {
    std::vector<Entry> taken = std::exchange(_entries, {});
    for (const Entry& entry : taken) _running.push_back(entry.id);
    for (Entry& entry : taken) {
        auto it = std::find(_running.begin(), _running.end(), entry.id);
        if (it == _running.end()) continue;   // removed by an earlier callback of this Fire
        _running.erase(it);
        entry.callback();
    }
}

AdCallbackList::Callback AdCallbackList::Take() {
    if (_entries.empty()) return {};
    // The shared pointer makes copies of the returned callback share one list. Remove and Clear no
    // longer reach these entries.
    auto taken = std::make_shared<std::vector<Entry>>(std::exchange(_entries, {}));
    return [taken] {
        // Runs at most once: a second call finds the list already emptied.
        std::vector<Entry> run = std::exchange(*taken, {});
        for (Entry& entry : run) entry.callback();
    };
}

}  // namespace PelkoEngine::Ads
