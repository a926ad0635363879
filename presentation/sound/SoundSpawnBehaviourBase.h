#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kiln {
class AudioSource;
}

/// Decides what a request to play an effect does when the same group may
/// already be playing: start another source, or take over the playing one.
/// Behaviours are stateless and shared: one instance per class lives in a
/// registry under its `_pBehaviourName`, and the sound facade looks them up by
/// that name. This base starts a new source every time and retriggers.
///
/// Register() (on this class or a subclass) makes the class's one instance and
/// stores it under its name, replacing any earlier entry. Main thread only.
class SoundSpawnBehaviourBase {
public:
    /// How the pool element for a request is chosen.
    enum class CREATION_BEHAVIOUR : std::int32_t {
        CREATE_NEW = 0,                        // a free element (or one hijacked)
        MODIFY_THEN_CREATE_IF_NONE_EXIST = 1,  // the first one playing the group, else a free one
        ALWAYS_MODIFY = 2,                     // the first one playing the group, else none
    };

    SoundSpawnBehaviourBase() = default;
    virtual ~SoundSpawnBehaviourBase() = default;

    virtual std::string _pBehaviourName() const { return "SoundSpawnBehaviourBase"; }
    virtual CREATION_BEHAVIOUR _pCreationBehaviour() const { return CREATION_BEHAVIOUR::CREATE_NEW; }
    /// Whether a request that takes over a playing source starts it again from
    /// the beginning (true) or lets it play on (false, OnSoundContinue).
    virtual bool _pRetrigger() const { return true; }
    /// The source has just started playing.
    virtual void OnSoundPlay(kiln::AudioSource& source) { (void)source; }
    /// A request took over the playing source without restarting it.
    virtual void OnSoundContinue(kiln::AudioSource& source) { (void)source; }

    static void Register();
    /// The registered behaviour of that name; nullptr when none.
    static std::shared_ptr<SoundSpawnBehaviourBase> GetBehaviour(std::string_view behaviourName);

protected:
    /// Stores `behaviour` under its name (replacing an earlier entry).
    static void RegisterInstance(std::shared_ptr<SoundSpawnBehaviourBase> behaviour);

private:
    static std::map<std::string, std::shared_ptr<SoundSpawnBehaviourBase>, std::less<>>& _allBehaviours();
};
