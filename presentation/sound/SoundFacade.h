#pragma once

#include "presentation/sound/SoundFacadeMusicInfo.h"
#include "presentation/sound/SoundFacadeSoundEffectInfo.h"

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "engine/runtime/Routine.h"
#include "foundation/init/InitialisationObject.h"
#include "foundation/state/BooleanStateRequests.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SoundFacadeCatalogue;
class SoundFacadePool;
class SoundFacadePooledElement;

namespace kiln {
class AudioListener;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
class Transform;
}  // namespace kiln

/// The one entry point for sound: the mixer's five volume channels (level,
/// user mute, requested mutes, saved levels), two music tracks with
/// cross-fades, the pools of effect sources, the catalogue of music and effect
/// groups played by identifier ("GAMEPLAY", "FX_POP"), and the audio listener,
/// moved onto a followed object every frame.
///
/// A start-up job placed in the boot scene: it does all its set-up when its
/// job starts and finishes in that same step; its object survives scene loads
/// (a root object is kept; a child travels with its root). Every fade, delay
/// and effect runs on the engine's unscaled clock, so sound goes on at a time
/// scale of 0. Main thread only.
///
/// Start-up (the job's start), in this order:
///  1. logs "Initialising Sound Facade" and becomes _pInstance;
///  2. registers the spawn behaviours;
///  3. makes the one-shot pool ("OneShot", `_oneShotPoolSize`) and the looping
///     pool ("Looping", `_loopingPoolSize`);
///  4. makes children "Music1" and "Music2" with 2D looping sources on the
///     two music outputs;
///  5. takes the child "Listener" (made when missing) and its AudioListener;
///  6. logs an error for each music output that is not set;
///  7. fills the lookups from `_catalogue`, then `_music` and
///     `_soundEffectGroups` (a later group of the same name wins);
///  8. sets "Music1Volume" and "Music2Volume" to -80 dB;
///  9. with `_saveLevels`, reads each channel's stored mute ("sfm_"n) and
///     level ("sfv_"n) and applies them;
/// 10. from here on the per-frame work runs.
/// Until a channel is applied the mixer keeps its authored values. Levels
/// and mutes are saved only at destruction (with `_saveLevels`, after
/// start-up). A missing mixer is logged at start-up; every mixer write is then
/// skipped, and the static channel calls do nothing.
///
/// Per frame after start-up: the music fade, the game-effects fade, both
/// pools' updates, the optional pool report; after all updates: the pools'
/// tracking, then the listener follow (again at the end of the frame).
class SoundFacade final : public InitialisationObject {
    KILN_COMPONENT(SoundFacade, InitialisationObject);

public:
    static constexpr const char* LOG_TAG = "[SoundFacade] ";

    enum class eVolumeChannels : std::int32_t {
        MASTER = 0,
        MUSIC_MASTER = 1,
        SFX_MASTER = 2,
        SFX_GUI = 3,
        SFX_GAME = 4,
        NUM_CHANNELS = 5,
    };
    enum class eMusicState : std::int32_t { NONE = 0, TRACK1 = 1, TRACK2 = 2 };

    static constexpr float VOLUME_DB_MIN = -80.0f;
    static constexpr float VOLUME_DB_MAX = 0.0f;
    static constexpr float VOLUME_SCALAR_MIN = 0.0001f;
    static constexpr float VOLUME_SCALAR_MAX = 1.0f;
    static constexpr const char* MIXER_PARAM_VOL_MASTER = "MasterVolume";
    static constexpr const char* MIXER_PARAM_VOL_MUSIC_MASTER = "MusicMasterVolume";
    static constexpr const char* MIXER_PARAM_VOL_SFX_MASTER = "SFXMaster";
    static constexpr const char* MIXER_PARAM_VOL_SFX_GUI = "SFXGUIVolume";
    static constexpr const char* MIXER_PARAM_VOL_SFX_GAME = "SFXGameVolume";
    static constexpr const char* MIXER_PARAM_VOL_MUSIC1 = "Music1Volume";
    static constexpr const char* MIXER_PARAM_VOL_MUSIC2 = "Music2Volume";
    static constexpr const char* PREFS_KEY_PREFIX_VOLUME = "sfv_";
    static constexpr const char* PREFS_KEY_PREFIX_MUTE = "sfm_";

    /// One volume channel: the user's level and mute, and the mutes other
    /// parties request (the channel is muted while any stands).
    class MixerGroupVolume final {
    public:
        MixerGroupVolume();
        MixerGroupVolume(const MixerGroupVolume&) = delete;
        MixerGroupVolume& operator=(const MixerGroupVolume&) = delete;

        bool _pMute() const { return _requestedMute || _userMute; }

        bool _userMute = false;
        float _volume = 1.0f;   // linear, 0.0001..1
        bool _requestedMute = false;
        BooleanStateRequests _muteRequests;
    };

    /// Called with the effect's group when its sound ends.
    using DOnSoundEffectCompleted = std::function<void(const SoundFacadeSoundEffectInfo& info)>;

    SoundFacade();
    ~SoundFacade() override;
    static void Reflect(kiln::TypeBuilder<SoundFacade>& type);

    // ---- Channels ------------------------------------------------------------
    // Each does nothing (getters: 0 / false) unless a facade exists and its
    // mixer is set. A channel outside MASTER..SFX_GAME is logged and ignored.

    /// Stores `volume` clamped to [0.0001, 1] (linear) and applies the channel.
    static void SetVolumeLevel(eVolumeChannels channel, float volume);
    static float GetVolumeLevel(eVolumeChannels channel);
    static void UserMuteChannel(eVolumeChannels channel, bool mute);
    static bool IsChannelMutedByUser(eVolumeChannels channel);
    /// Files (`mute` true) or withdraws the mute request of `requester` (an
    /// object used as the key) at `priority`, then applies the channel.
    static void RequestMuteChannel(eVolumeChannels channel, bool mute, const kiln::Object* requester, std::int32_t priority);
    /// The channel's mixer parameter name; empty for any value outside 0-4.
    static std::string GetMizerGroupNameFromChannelType(eVolumeChannels channel);
    /// 20 x log10(scalar): dB of a linear level.
    static float ConvertLinearScalarToLogarithmicValue(float scalar);

    // ---- Listener --------------------------------------------------------------

    /// The object the listener follows from now on, whether or not a facade
    /// exists; nullptr stops following.
    static void MakeAudioListenerTrackTransform(kiln::Transform* followTarget);
    /// A loan; nullptr when none is set or it was destroyed.
    static kiln::Transform* _pAudioListenerFollowTransform();

    /// The facade whose job started last; nullptr when none or destroyed. A loan.
    static SoundFacade* _pInstance();
    static bool _pExists();
    /// The engine's unscaled time in seconds: the clock of every fade and delay.
    float _pRealTime() const;

    // ---- Music -----------------------------------------------------------------

    /// Starts the music group `soundGroupID` on the free track, cross-fading
    /// over `crossFadeTime` seconds (0 or less: at once). The current group
    /// again does nothing unless `allowRetrigger`. An unknown identifier logs
    /// "No Music with Group ID Key: " and the identifier.
    void PlayMusic(const std::string& soundGroupID, float crossFadeTime, bool allowRetrigger);
    /// Fades both tracks to silence over `fadeTime` seconds (0 or less: at once).
    void FadeMusicOut(float fadeTime);
    eMusicState _pCurrentMusicState() const { return _currentMusicState; }
    /// The group last started; nullptr after a completed fade-out. A loan.
    const SoundFacadeMusicInfo* _pCurrentMusicGroup() const { return _currentMusicGroup.get(); }
    bool _pIsMusicFading() const { return _isMusicFading; }

    // ---- Effects ---------------------------------------------------------------
    // Play an effect group on a pooled source, now or after `delay` seconds,
    // at the origin, at `location` or following `followTarget`. The spawn
    // behaviour (by registered name) decides whether a source already playing
    // the group is taken over. Returns the source that will play (a loan), or
    // nullptr: for an unknown identifier ("No SFX with Group ID Key: "), an
    // unknown behaviour (an error), or no free element (silent for one-shots,
    // "No free elements!" for loops). `onCompletedAction` (may be empty) runs
    // once when the sound ends, unless another request takes the source over.

    kiln::AudioSource* PlayOneShotSFX(const std::string& soundGroupID, float delay, DOnSoundEffectCompleted onCompletedAction = {},
                                      const std::string& tagName = "",
                                      const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    kiln::AudioSource* PlayOneShotSFX(const std::string& soundGroupID, kiln::Vector3 location, float delay,
                                      DOnSoundEffectCompleted onCompletedAction = {}, const std::string& tagName = "",
                                      const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    kiln::AudioSource* PlayOneShotSFX(const std::string& soundGroupID, kiln::Transform* followTarget, float delay,
                                      DOnSoundEffectCompleted onCompletedAction = {}, const std::string& tagName = "",
                                      const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    kiln::AudioSource* PlayLoopingSFX(const std::string& soundGroupID, float delay, DOnSoundEffectCompleted onCompletedAction = {},
                                      const std::string& tagName = "",
                                      const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    kiln::AudioSource* PlayLoopingSFX(const std::string& soundGroupID, kiln::Vector3 location, float delay,
                                      DOnSoundEffectCompleted onCompletedAction = {}, const std::string& tagName = "",
                                      const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");
    kiln::AudioSource* PlayLoopingSFX(const std::string& soundGroupID, kiln::Transform* followTarget, float delay,
                                      DOnSoundEffectCompleted onCompletedAction = {}, const std::string& tagName = "",
                                      const std::string& spawnBehaviour = "SoundSpawnBehaviourBase");

    /// Stop the matching sounds of the looping pool; each source is freed at
    /// the next frame.
    void StopAllLoopingAudio();
    void StopAllLoopingAudioByGroupName(const std::string& soundGroupID);
    void StopAllLoopingAudioByClipName(const std::string& clipName);
    void StopAllLoopingAudioByTag(const std::string& tagName);
    void StopAllLoopingAudioByTrackedTransform(kiln::Transform* followTarget);
    /// Stops that source when it still lives; a sound still waiting out its
    /// delay is not affected.
    void StopLoopingAudioByAudioSource(kiln::AudioSource* source);

    /// The first match in the one-shot pool, else in the looping pool; a loan.
    kiln::AudioSource* GetPlayingAudioSourceByTag(const std::string& tagName) const;
    kiln::AudioSource* GetPlayingAudioSourceByClipName(const std::string& clipName) const;
    /// Clears `list`, then adds every match of the one-shot pool followed by
    /// every match of the looping pool.
    void GetAllPlayingAudioSourcesByTag(const std::string& tagName, std::vector<kiln::Ref<kiln::AudioSource>>& list) const;
    void GetAllPlayingAudioSourcesByClipName(const std::string& clipName, std::vector<kiln::Ref<kiln::AudioSource>>& list) const;

    // ---- Game-effects fade -------------------------------------------------------

    /// Fades "SFXGameVolume" to -80 dB over `fadeTime` seconds (0 or less: at
    /// once). With `resetFadeOnActiveSceneChange` the next change of the
    /// active scene calls ResetGameSFXFade.
    void FadeGameSFXOut(float fadeTime, bool resetFadeOnActiveSceneChange);
    /// Ends the fade and gives the game-effects channel its own level again
    /// (-80 dB while it is muted), so the user's setting survives.
    void ResetGameSFXFade();
    bool _pIsGameSfxFading() const { return _isGameSfxFading; }

    /// Completion callbacks of the pool elements: return the element.
    void OnOneShotSFXCompleted(SoundFacadePooledElement& elem);
    void OnLoopingSFXCompleted(SoundFacadePooledElement& elem);

    void AddDebugMenuOptions() {}

    /// The pools; nullptr before start-up. Loans.
    SoundFacadePool* _pOneShotPool() const { return _oneShotPool.get(); }
    SoundFacadePool* _pLoopingPool() const { return _loopingPool.get(); }
    /// The listener; nullptr before start-up. A loan.
    kiln::AudioListener* _pListener() const;

    // ---- Editor-set ----------------------------------------------------------------
    bool _saveLevels = false;
    kiln::Ref<kiln::AudioMixer> _mixerProject;
    kiln::Ref<kiln::AudioMixerGroup> _mixerGroupMusicTrack1;
    kiln::Ref<kiln::AudioMixerGroup> _mixerGroupMusicTrack2;
    int _oneShotPoolSize = 32;
    int _loopingPoolSize = 16;
    /// A data asset of groups, read before the two lists below.
    kiln::Ref<SoundFacadeCatalogue> _catalogue;
    std::vector<SoundFacadeMusicInfo> _music;
    std::vector<SoundFacadeSoundEffectInfo> _soundEffectGroups;
    bool _debugReportPoolStatus = false;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void startInitialising() override;

private:
    using eTrack = eMusicState;

    static SoundFacade* ChannelOwner(eVolumeChannels channel, const char* caller);
    static kiln::Routine FollowAtEndOfFrame(kiln::Ref<SoundFacade> self);

    void Initialise();
    void FillLookups();
    void CheckMixer() const;
    void LoadLevels();
    void SaveLevels() const;
    MixerGroupVolume& Volume(eVolumeChannels channel) { return *_volumes[static_cast<std::size_t>(channel)]; }
    void StoreVolumeLevel(eVolumeChannels channel, float volume);
    void ApplyChannelVolume(eVolumeChannels channel);
    void SetMixerFloat(const char* parameter, float decibels);
    float GetMixerFloat(const char* parameter) const;

    kiln::AudioSource* MusicSource(eTrack track) const;
    void UpdateMusicFade();
    void UpdateGameSfxFade();
    void UpdateListenerFollow();

    kiln::AudioSource* PlaySFX(bool isLoop, const std::string& soundGroupID, kiln::Vector3 location, kiln::Transform* followTarget,
                               float delay, DOnSoundEffectCompleted onCompletedAction, const std::string& tagName,
                               const std::string& spawnBehaviour);

    std::map<std::string, std::shared_ptr<const SoundFacadeMusicInfo>> _musicLookup;
    std::map<std::string, std::shared_ptr<const SoundFacadeSoundEffectInfo>> _sfxLookup;
    std::array<std::unique_ptr<MixerGroupVolume>, static_cast<std::size_t>(eVolumeChannels::NUM_CHANNELS)> _volumes;
    eMusicState _currentMusicState = eMusicState::NONE;
    kiln::Ref<kiln::AudioSource> _asMusic1;
    kiln::Ref<kiln::AudioSource> _asMusic2;
    std::shared_ptr<const SoundFacadeMusicInfo> _currentMusicGroup;
    kiln::Ref<kiln::AudioListener> _listener;
    bool _isMusicFading = false;
    float _musicFadeStartTime = 0.0f;
    float _musicFadeDuration = 0.0f;
    float _music1FadeStartDB = 0.0f;
    float _music2FadeStartDB = 0.0f;
    bool _isGameSfxFading = false;
    float _gameSfxFadeStartTime = 0.0f;
    float _gameSfxFadeDuration = 0.0f;
    float _gameSfxFadeStartDB = 0.0f;
    kiln::Subscription _activeSceneChanged;
    bool _initialised = false;
    std::unique_ptr<SoundFacadePool> _oneShotPool;
    std::unique_ptr<SoundFacadePool> _loopingPool;
};
