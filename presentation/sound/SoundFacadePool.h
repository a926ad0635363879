#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

class SoundFacadePooledElement;

namespace kiln {
class AudioSource;
class Transform;
}  // namespace kiln

/// A fixed set of pre-made audio sources for the sound facade: every element
/// and its scene object exist from construction, and taking or returning one
/// only moves integer indices between a stack of free elements and a list of
/// used ones (in the order they were taken). Owned by the facade; its
/// objects are children of the facade's object and live as long as it.
/// Main thread only.
///
/// Taking (GetFreeElement) pops the top of the free stack: a fresh pool hands
/// out its highest index first, and a returned element is the next one handed
/// out. When none is free the request may take over ("hijack") a used element
/// of strictly lower priority: the lowest such, among equals the one taken
/// earliest; it keeps its place in the used list.
///
/// The walks (UpdateUsedElements, LateUpdateUsedElements) run over a copy of
/// the used list, so elements that return to the pool during the walk neither
/// skip nor repeat others. Queries return loans, valid for the current hook.
class SoundFacadePool final {
public:
    static constexpr const char* LOG_TAG = "[SoundFacadePool] ";
    static constexpr int MAX_POOL_SIZE = 256;

    /// Creates `size` children of `parent` named nameIdentifier + "SFXPool" +
    /// i ("OneShotSFXPool0".."OneShotSFXPool31"), each with a
    /// SoundFacadePooledElement and its own AudioSource. A negative size
    /// counts as 0 and a size above MAX_POOL_SIZE as MAX_POOL_SIZE (an error
    /// each): the size comes from content, and no mixer plays more voices.
    SoundFacadePool(int size, std::string_view nameIdentifier, kiln::Transform& parent);
    SoundFacadePool(const SoundFacadePool&) = delete;
    SoundFacadePool& operator=(const SoundFacadePool&) = delete;

    int _pPoolSize() const { return _poolSize; }
    /// Elements in use now, in used-list order.
    int _pUsedCount() const { return _usedElementHead + 1; }

    /// A free element, else a hijacked one (see above), else nullptr.
    SoundFacadePooledElement* GetFreeElement(int priority);
    /// Takes `elem` off the used list (later entries move up) and pushes it on
    /// the free stack. An element that is not in use changes nothing.
    void ReturnToPool(SoundFacadePooledElement& elem);
    /// The first used element whose group has this soundGroupName, or nullptr.
    SoundFacadePooledElement* GetExistingElementByGroupName(std::string_view soundGroupName) const;

    /// The source of the first used element with this tag / current clip name.
    kiln::AudioSource* FindActiveAudioSourceByTag(std::string_view tagName) const;
    kiln::AudioSource* FindActiveAudioSource(std::string_view clipName) const;
    /// Appends the sources of every matching used element, in used-list order
    /// (`shouldFlush`: clears `list` first).
    void FindActiveAudioSourcesByTag(std::string_view tagName, std::vector<kiln::Ref<kiln::AudioSource>>& list,
                                     bool shouldFlush) const;
    void FindActiveAudioSources(std::string_view clipName, std::vector<kiln::Ref<kiln::AudioSource>>& list) const;
    /// The first used element tracking `tf`; nullptr for nullptr.
    SoundFacadePooledElement* FindActiveAudioElementByTransform(const kiln::Transform* tf) const;

    /// Stop every used element (that matches); each frees itself at its next
    /// update. StopAllByTransform(nullptr) stops nothing.
    void StopAll();
    void StopAllByGroupName(std::string_view groupName);
    void StopAllByClipName(std::string_view clipName);
    void StopAllByTag(std::string_view tagName);
    void StopAllByTransform(const kiln::Transform* trackedTransform);

    /// Per frame: UpdateElement of every used element, in used-list order.
    void UpdateUsedElements();
    /// After all frame updates: LateUpdateElement of every used element.
    void LateUpdateUsedElements();

    /// "Unused Elements\n", the free elements' names bottom to top, each with
    /// "\n", then "\n\nUsed Elements\n" and the used ones in order, each with "\n".
    std::string ReportPools();

private:
    SoundFacadePooledElement* ElementAt(int index) const;
    bool IsUsed(int index) const;
    int FindUsedSlot(const SoundFacadePooledElement& elem) const;
    template <class F> void ForEachUsed(F&& action) const;
    template <class F> void WalkSnapshot(F&& action);

    std::vector<kiln::Ref<SoundFacadePooledElement>> _poolElements;
    std::vector<int> _unusedElements;   // stack of free indices, valid 0.._unusedElementHead
    int _unusedElementHead = -1;
    std::vector<int> _usedElements;     // indices in use, in taking order, valid 0.._usedElementHead
    int _usedElementHead = -1;
    int _poolSize = 0;
    std::vector<int> _walkSnapshot;     // made once: the walks copy the used list here
    std::string _dummySB;
};
