/*
 * Lends out a fixed set of sound elements, made once as children of a given parent. Two index
 * lists do the bookkeeping: a stack of unused elements and a list of used ones in the order they
 * were taken, each with a head that is -1 when the list is empty. GetFreeElement moves an index to
 * the used list and ReturnToPool moves it back, so an index stands in one list at a time. Searches
 * read the used list directly, while stops and updates walk a copy of it, since they may return
 * elements on the way.
 */
#include "presentation/sound/SoundFacadePool.h"

#include "presentation/sound/SoundFacadePooledElement.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"

#include <algorithm>

// Brings `size` into 0..MAX_POOL_SIZE before any list is sized from it. At 0 both heads end at -1,
// so GetFreeElement finds neither a free element nor one to take over.
SoundFacadePool::SoundFacadePool(int size, std::string_view nameIdentifier, kiln::Transform& parent) {
    if (size < 0) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "SoundFacadePool: pool '" + std::string(nameIdentifier) +
                              "' cannot have " + std::to_string(size) + " elements; it has none");
        size = 0;
    }
    if (size > MAX_POOL_SIZE) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "SoundFacadePool: pool '" + std::string(nameIdentifier) +
                              "' cannot have " + std::to_string(size) + " elements; it has " + std::to_string(MAX_POOL_SIZE));
        size = MAX_POOL_SIZE;
    }
    _poolSize = size;
    _poolElements.resize(static_cast<std::size_t>(size));
    _unusedElements.resize(static_cast<std::size_t>(size));
    // -1 fills the slots past the head; loops stop at the head and never use it as an index.
    _usedElements.assign(static_cast<std::size_t>(size), -1);
    _walkSnapshot.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        _dummySB.assign(nameIdentifier);
        _dummySB += "SFXPool";
        _dummySB += std::to_string(i);
        kiln::GameObject* object = kiln::GameObject::Create(_dummySB);
        object->transform().SetParent(&parent, false);
        auto* element = object->AddComponent<SoundFacadePooledElement>();
        auto* source = object->AddComponent<kiln::AudioSource>();
        source->SetPlayOnAwake(false);
        element->_pAudioSource(source);
        _poolElements[static_cast<std::size_t>(i)] = element;
        // With a size of 4 the stack holds 0, 1, 2, 3 and its head is 3, so element 3 is lent
        // first.
        _unusedElements[static_cast<std::size_t>(i)] = i;
    }
    _unusedElementHead = size - 1;
    _usedElementHead = -1;
}

SoundFacadePooledElement* SoundFacadePool::ElementAt(int index) const {
    if (index < 0 || index >= _poolSize) return nullptr;
    return _poolElements[static_cast<std::size_t>(index)].Get();
}

bool SoundFacadePool::IsUsed(int index) const {
    for (int slot = 0; slot <= _usedElementHead; ++slot)
        if (_usedElements[static_cast<std::size_t>(slot)] == index) return true;
    return false;
}

// Gives the position in the used list, not the element's index; -1 means the element is not lent
// out by this pool.
int SoundFacadePool::FindUsedSlot(const SoundFacadePooledElement& elem) const {
    for (int slot = 0; slot <= _usedElementHead; ++slot)
        if (_poolElements[static_cast<std::size_t>(_usedElements[static_cast<std::size_t>(slot)])].IsSame(&elem)) return slot;
    return -1;
}

// Visits used elements from the longest held to the newest until `action` returns true. It reads
// the live list, so `action` must not take or return elements; use WalkSnapshot for that.
template <class F>
void SoundFacadePool::ForEachUsed(F&& action) const {
    for (int slot = 0; slot <= _usedElementHead; ++slot)
        if (SoundFacadePooledElement* elem = ElementAt(_usedElements[static_cast<std::size_t>(slot)]))
            if (action(*elem)) return;
}

template <class F>
void SoundFacadePool::WalkSnapshot(F&& action) {
    // An element's update may return it (or, through a callback, others) to
    // the pool, which shifts the used list: walk a copy and skip elements that
    // are no longer in use. A nested walk gets its own copy.
    std::vector<int> nested;
    // A filled `_walkSnapshot` means an outer walk is still reading it. An outer walk over an
    // empty list runs no action, so it cannot be the caller of a nested one.
    std::vector<int>& snapshot = _walkSnapshot.empty() ? _walkSnapshot : nested;
    snapshot.assign(_usedElements.begin(), _usedElements.begin() + (_usedElementHead + 1));
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        const int index = snapshot[i];
        // Checked at each step, because an earlier action may have returned this element. Elements
        // first taken during the walk are not in the copy and wait for the next one.
        if (!IsUsed(index)) continue;
        if (SoundFacadePooledElement* elem = ElementAt(index)) action(*elem);
    }
    // Emptying the copy marks it as free for the next walk.
    snapshot.clear();
}

// Takes the top of the unused stack and appends it to the used list. The priority matters only
// once that stack is empty.
SoundFacadePooledElement* SoundFacadePool::GetFreeElement(int priority) {
    if (_unusedElementHead >= 0) {
        const int index = _unusedElements[static_cast<std::size_t>(_unusedElementHead--)];
        _usedElements[static_cast<std::size_t>(++_usedElementHead)] = index;
        return ElementAt(index);
    }
    // Exhausted: take over the lowest-priority sound below the request's.
    SoundFacadePooledElement* candidate = nullptr;
    int lowest = priority;
    ForEachUsed([&](SoundFacadePooledElement& elem) {
        // Strictly lower, so a sound of equal priority is never taken over and the longest held
        // wins a tie. For a request at 5 with used priorities 3, 5, 1, 1, `lowest` goes 5, 3, 1
        // and the third element is chosen.
        if (elem._pPriority() < lowest) {
            lowest = elem._pPriority();
            candidate = &elem;
        }
        return false;
    });
    // The element keeps its place in the used list, so neither head moves.
    if (candidate) candidate->OnHijack();
    return candidate;
}

// Closes the gap in the used list to keep its order. With used 4, 2, 7, returning element 2 leaves
// 4, 7, and 2 becomes the next one lent. An element that is not in use is ignored, so a second
// return cannot enter its index twice.
void SoundFacadePool::ReturnToPool(SoundFacadePooledElement& elem) {
    const int slot = FindUsedSlot(elem);
    if (slot < 0) return;
    // Read before the copy below overwrites this slot.
    const int index = _usedElements[static_cast<std::size_t>(slot)];
    std::copy(_usedElements.begin() + slot + 1, _usedElements.begin() + _usedElementHead + 1, _usedElements.begin() + slot);
    _usedElements[static_cast<std::size_t>(_usedElementHead--)] = -1;
    _unusedElements[static_cast<std::size_t>(++_unusedElementHead)] = index;
}

SoundFacadePooledElement* SoundFacadePool::GetExistingElementByGroupName(std::string_view soundGroupName) const {
    SoundFacadePooledElement* found = nullptr;
    ForEachUsed([&](SoundFacadePooledElement& elem) {
        const SoundFacadeSoundEffectInfo* info = elem._pSoundEffectInfo();
        if (info && info->soundGroupName == soundGroupName) found = &elem;
        return found != nullptr;
    });
    return found;
}

kiln::AudioSource* SoundFacadePool::FindActiveAudioSourceByTag(std::string_view tagName) const {
    kiln::AudioSource* found = nullptr;
    ForEachUsed([&](SoundFacadePooledElement& elem) {
        if (elem._pTag() == tagName) found = elem._pAudioSource();
        return found != nullptr;
    });
    return found;
}

kiln::AudioSource* SoundFacadePool::FindActiveAudioSource(std::string_view clipName) const {
    kiln::AudioSource* found = nullptr;
    ForEachUsed([&](SoundFacadePooledElement& elem) {
        if (elem._pClipName() == clipName) found = elem._pAudioSource();
        return found != nullptr;
    });
    return found;
}

// With `shouldFlush` false the matches are added after what `list` already holds, so results of
// several pools can be gathered in one list.
void SoundFacadePool::FindActiveAudioSourcesByTag(std::string_view tagName, std::vector<kiln::Ref<kiln::AudioSource>>& list,
                                                  bool shouldFlush) const {
    if (shouldFlush) list.clear();
    ForEachUsed([&](SoundFacadePooledElement& elem) {
        if (elem._pTag() == tagName) list.emplace_back(elem._pAudioSource());
        return false;
    });
}

// Never clears `list`; a caller that wants only this pool's matches must empty it first.
void SoundFacadePool::FindActiveAudioSources(std::string_view clipName, std::vector<kiln::Ref<kiln::AudioSource>>& list) const {
    ForEachUsed([&](SoundFacadePooledElement& elem) {
        if (elem._pClipName() == clipName) list.emplace_back(elem._pAudioSource());
        return false;
    });
}

SoundFacadePooledElement* SoundFacadePool::FindActiveAudioElementByTransform(const kiln::Transform* tf) const {
    if (!tf) return nullptr;
    SoundFacadePooledElement* found = nullptr;
    ForEachUsed([&](SoundFacadePooledElement& elem) {
        if (elem._pTrackableTransform() == tf) found = &elem;
        return found != nullptr;
    });
    return found;
}

void SoundFacadePool::StopAll() {
    WalkSnapshot([](SoundFacadePooledElement& elem) { elem.Stop(); });
}

void SoundFacadePool::StopAllByGroupName(std::string_view groupName) {
    WalkSnapshot([&](SoundFacadePooledElement& elem) {
        const SoundFacadeSoundEffectInfo* info = elem._pSoundEffectInfo();
        if (info && info->soundGroupName == groupName) elem.Stop();
    });
}

void SoundFacadePool::StopAllByClipName(std::string_view clipName) {
    WalkSnapshot([&](SoundFacadePooledElement& elem) {
        if (elem._pClipName() == clipName) elem.Stop();
    });
}

void SoundFacadePool::StopAllByTag(std::string_view tagName) {
    WalkSnapshot([&](SoundFacadePooledElement& elem) {
        if (elem._pTag() == tagName) elem.Stop();
    });
}

void SoundFacadePool::StopAllByTransform(const kiln::Transform* trackedTransform) {
    if (!trackedTransform) return;   // untracked sounds are not "tracking nothing"
    WalkSnapshot([&](SoundFacadePooledElement& elem) {
        if (elem._pTrackableTransform() == trackedTransform) elem.Stop();
    });
}

void SoundFacadePool::UpdateUsedElements() {
    WalkSnapshot([](SoundFacadePooledElement& elem) { elem.UpdateElement(); });
}

void SoundFacadePool::LateUpdateUsedElements() {
    WalkSnapshot([](SoundFacadePooledElement& elem) { elem.LateUpdateElement(); });
}

// Lists unused elements from the bottom of the stack, so the last name there is the next to be
// lent; used ones follow, longest held first. The text is built in the shared `_dummySB` and
// returned as a copy.
std::string SoundFacadePool::ReportPools() {
    _dummySB = "Unused Elements\n";
    for (int i = 0; i <= _unusedElementHead; ++i)
        if (const SoundFacadePooledElement* elem = ElementAt(_unusedElements[static_cast<std::size_t>(i)]))
            _dummySB += elem->gameObject().name() + "\n";
    _dummySB += "\n\nUsed Elements\n";
    ForEachUsed([&](SoundFacadePooledElement& elem) {
        _dummySB += elem.gameObject().name() + "\n";
        return false;
    });
    return _dummySB;
}
