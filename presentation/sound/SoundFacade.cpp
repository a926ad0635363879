/*
 * Plays music and sound effects by group name and turns channel levels, mutes and fades into
 * decibel values on a mixer. Start-up builds the effect pools, the two music sources, the listener
 * and the name lookups, then loads stored levels; the per-frame methods do nothing until that is
 * done. PlayMusic alternates between the two music sources, while effects borrow a pool element
 * and return it through a completion callback. Update drives fades and pools, and LateUpdate moves
 * the listener. The static channel methods find the current facade through a shared slot.
 */
#include "presentation/sound/SoundFacade.h"

#include "presentation/sound/SoundFacadeCatalogue.h"
#include "presentation/sound/SoundFacadePool.h"
#include "presentation/sound/SoundFacadePooledElement.h"
#include "presentation/sound/SoundSpawnBehaviourBase.h"
#include "presentation/sound/SoundSpawnBehaviourRegistrar.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "foundation/easing/Easing.h"

#include <cmath>
#include <utility>

namespace {

using eVolumeChannels = SoundFacade::eVolumeChannels;
constexpr int kChannelCount = static_cast<int>(eVolumeChannels::NUM_CHANNELS);

// Kept outside the facade object, so a follow target can be set before a facade exists and is
// still there when one starts.
struct Statics {
    kiln::Ref<SoundFacade> instance;
    kiln::Ref<kiln::Transform> followTransform;
};

Statics& S() {
    static kiln::ContextSlot<Statics> statics;
    return statics.Get();
}

// A caller can cast any integer to the enum, so both ends are checked. NUM_CHANNELS itself is a
// count and is rejected.
bool IsChannel(eVolumeChannels channel) {
    const auto value = static_cast<std::int32_t>(channel);
    return value >= 0 && value < kChannelCount;
}

eVolumeChannels ChannelAt(int index) { return static_cast<eVolumeChannels>(index); }

// Outside values (preferences) may be NaN; the clamp alone would keep it.
float ClampLevel(float volume) {
    // A NaN becomes the full level, not silence. LoadLevels catches a stored NaN before it gets
    // here, so this case serves values passed to SetVolumeLevel.
    if (std::isnan(volume)) return SoundFacade::VOLUME_SCALAR_MAX;
    return kiln::Mathf::Clamp(volume, SoundFacade::VOLUME_SCALAR_MIN, SoundFacade::VOLUME_SCALAR_MAX);
}

// The parameters CheckMixer looks for at start-up. A newly used parameter has to be listed here
// too, or a mixer without it goes unreported.
const char* const kMixerParameters[] = {
    SoundFacade::MIXER_PARAM_VOL_MASTER,   SoundFacade::MIXER_PARAM_VOL_MUSIC_MASTER, SoundFacade::MIXER_PARAM_VOL_SFX_MASTER,
    SoundFacade::MIXER_PARAM_VOL_SFX_GUI,  SoundFacade::MIXER_PARAM_VOL_SFX_GAME,     SoundFacade::MIXER_PARAM_VOL_MUSIC1,
    SoundFacade::MIXER_PARAM_VOL_MUSIC2,
};

}  // namespace

// ---- MixerGroupVolume -------------------------------------------------------------

SoundFacade::MixerGroupVolume::MixerGroupVolume()
    : _muteRequests([this](bool value) { _requestedMute = value; }, [this] { return _requestedMute; }, false,
                    BooleanStateRequests::ERequestField::SOURCE) {}

// ---- Set-up and life cycle ----------------------------------------------------------

SoundFacade::SoundFacade() {
    // Each entry is allocated on its own because its mute-request callbacks capture its address.
    // Moving or copying an entry would leave them pointing at the old place.
    for (auto& volume : _volumes) volume = std::make_unique<MixerGroupVolume>();
}

// Defined here, where SoundFacadePool is a complete type, as the unique_ptr members need in order
// to delete their pools.
SoundFacade::~SoundFacade() = default;

void SoundFacade::Reflect(kiln::TypeBuilder<SoundFacade>& type) {
    type.Field("_saveLevels", &SoundFacade::_saveLevels)
        .Field("_mixerProject", &SoundFacade::_mixerProject)
        .Field("_mixerGroupMusicTrack1", &SoundFacade::_mixerGroupMusicTrack1)
        .Field("_mixerGroupMusicTrack2", &SoundFacade::_mixerGroupMusicTrack2)
        .Field("_oneShotPoolSize", &SoundFacade::_oneShotPoolSize)
        .Field("_loopingPoolSize", &SoundFacade::_loopingPoolSize)
        .Field("_catalogue", &SoundFacade::_catalogue)
        .Field("_music", &SoundFacade::_music)
        .Field("_soundEffectGroups", &SoundFacade::_soundEffectGroups)
        .Field("_debugReportPoolStatus", &SoundFacade::_debugReportPoolStatus);
}

void SoundFacade::Awake() {
    InitialisationObject::Awake();
    // A child is kept with its root; asking for it would only warn.
    if (!transform().parent()) kiln::DontDestroyOnLoad(&gameObject());
    // The routine starts before start-up has necessarily run; UpdateListenerFollow does nothing
    // until _initialised is set. It is given a Ref instead of a plain pointer so that it can tell
    // when the facade is gone.
    StartRoutine(FollowAtEndOfFrame(kiln::Ref<SoundFacade>(this)));
}

void SoundFacade::OnDestroy() {
    InitialisationObject::OnDestroy();
    _activeSceneChanged.Reset();
    // Before start-up nothing was read, so saving would overwrite the stored
    // values with the defaults.
    if (_saveLevels && _initialised) SaveLevels();
}

void SoundFacade::startInitialising() {
    // Only a waiting job starts: a second start would make everything twice.
    if (_currentState != InitialisationState::WAITING_TO_START) return;
    // Initialise runs to its end inside this call, so FINISHED already holds when the method
    // returns.
    _currentState = InitialisationState::INITIALISING;
    Initialise();
    _currentState = InitialisationState::FINISHED;
}

// _initialised is set last, once pools, sources, lookups and levels are in place, because it is
// what lets Update, LateUpdate and the listener follow do their work. OnDestroy reads the same
// flag before it saves. Effects are gated by the existence of their pool instead.
void SoundFacade::Initialise() {
    kiln::Debug::Log("Initialising Sound Facade");
    S().instance = this;
    SoundSpawnBehaviourRegistrar::Register();
    _oneShotPool = std::make_unique<SoundFacadePool>(_oneShotPoolSize, "OneShot", transform());
    _loopingPool = std::make_unique<SoundFacadePool>(_loopingPoolSize, "Looping", transform());

    // Each track has its own source and mixer group, so both can sound during a cross-fade while
    // their levels move separately.
    auto makeMusicSource = [&](const char* name, const kiln::Ref<kiln::AudioMixerGroup>& output) {
        kiln::GameObject* child = kiln::GameObject::Create(name);
        child->transform().SetParent(&transform(), false);
        auto* source = child->AddComponent<kiln::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetSpatialBlend(0.0f);
        source->SetLoop(true);
        source->SetOutputAudioMixerGroup(output.Get());
        return kiln::Ref<kiln::AudioSource>(source);
    };
    _asMusic1 = makeMusicSource("Music1", _mixerGroupMusicTrack1);
    _asMusic2 = makeMusicSource("Music2", _mixerGroupMusicTrack2);

    kiln::GameObject* listenerObject = nullptr;
    // A child already named Listener is used again, as is an AudioListener found on it; only what
    // is absent gets created.
    if (kiln::Transform* found = transform().Find("Listener")) listenerObject = &found->gameObject();
    else {
        listenerObject = kiln::GameObject::Create("Listener");
        listenerObject->transform().SetParent(&transform(), false);
    }
    kiln::AudioListener* listener = listenerObject->GetComponent<kiln::AudioListener>();
    _listener = listener ? listener : listenerObject->AddComponent<kiln::AudioListener>();

    // A group that is not set is reported but does not stop start-up; the source was then given a
    // null output above.
    if (!_mixerGroupMusicTrack1) kiln::Debug::LogError("mixerMusicTrack1 has not been set on SoundFacade");
    if (!_mixerGroupMusicTrack2) kiln::Debug::LogError("mixerMusicTrack2 has not been set on SoundFacade");
    FillLookups();
    CheckMixer();
    // Both tracks begin at the lowest level, and PlayMusic raises the one it chooses. These two
    // parameters belong to the music fades. The user's music level goes to the MUSIC_MASTER
    // parameter, so setting it does not disturb a fade.
    SetMixerFloat(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
    SetMixerFloat(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
    if (_saveLevels) LoadLevels();
    _initialised = true;
}

// Later entries replace earlier ones of the same name, so the facade's own lists win over the
// catalogue: if both define "Theme", the facade's version plays. Within one list the last
// duplicate wins. The lookups hold copies, so editing the lists afterwards has no effect on what
// is played.
void SoundFacade::FillLookups() {
    auto addMusic = [&](const std::vector<SoundFacadeMusicInfo>& groups) {
        for (const SoundFacadeMusicInfo& group : groups)
            _musicLookup[group.musicGroupName] = std::make_shared<const SoundFacadeMusicInfo>(group);
    };
    auto addEffects = [&](const std::vector<SoundFacadeSoundEffectInfo>& groups) {
        for (const SoundFacadeSoundEffectInfo& group : groups)
            _sfxLookup[group.soundGroupName] = std::make_shared<const SoundFacadeSoundEffectInfo>(group);
    };
    if (const SoundFacadeCatalogue* catalogue = _catalogue.Get()) {
        addMusic(catalogue->_music);
        addEffects(catalogue->_soundEffectGroups);
    }
    addMusic(_music);
    addEffects(_soundEffectGroups);
}

// Only reports. Start-up goes on without a mixer or with parameters absent, and SetMixerFloat
// skips its work when there is no mixer.
void SoundFacade::CheckMixer() const {
    const kiln::AudioMixer* mixer = _mixerProject.Get();
    if (!mixer) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Initialise: no mixer is set; volumes, mutes and music fades do nothing", this);
        return;
    }
    float ignored = 0.0f;
    for (const char* parameter : kMixerParameters)
        if (!mixer->GetFloat(parameter, ignored))
            kiln::Debug::LogError(std::string(LOG_TAG) + "Initialise: mixer '" + mixer->name() + "' exposes no parameter '" +
                                  parameter + "'");
}

// The keys end in the channel's number, so channel 2 is read from the two prefixes followed by
// "2". Reordering the channel enum would therefore hand stored values to other channels. A channel
// with no stored key keeps its defaults, and nothing is sent to the mixer for it.
void SoundFacade::LoadLevels() {
    for (int n = 0; n < kChannelCount; ++n) {
        const eVolumeChannels channel = ChannelAt(n);
        MixerGroupVolume& volume = Volume(channel);
        const std::string muteKey = PREFS_KEY_PREFIX_MUTE + std::to_string(n);
        const std::string levelKey = PREFS_KEY_PREFIX_VOLUME + std::to_string(n);
        if (kiln::PlayerPrefs::HasKey(muteKey)) {
            // The mute is taken before the level, so when the level is applied below, a muted
            // channel stays silent instead of sounding briefly.
            volume._userMute = kiln::PlayerPrefs::GetInt(muteKey, volume._userMute ? 1 : 0) > 0;
            ApplyChannelVolume(channel);
        }
        if (kiln::PlayerPrefs::HasKey(levelKey)) {
            const float level = kiln::PlayerPrefs::GetFloat(levelKey, volume._volume);
            if (std::isnan(level)) {
                kiln::Debug::LogError(std::string(LOG_TAG) + "Initialise: the stored level '" + levelKey +
                                      "' is not a number; the channel keeps its level");
                continue;
            }
            // Stored even without a mixer, so saving gives the same values back.
            StoreVolumeLevel(channel, level);
        }
    }
}

// Only the user's own mute is stored. Mutes asked for through RequestMuteChannel belong to the
// running session and are left out, so they cannot come back as a user setting at the next start.
void SoundFacade::SaveLevels() const {
    for (int n = 0; n < kChannelCount; ++n) {
        const MixerGroupVolume& volume = *_volumes[static_cast<std::size_t>(n)];
        kiln::PlayerPrefs::SetFloat(PREFS_KEY_PREFIX_VOLUME + std::to_string(n), volume._volume);
        kiln::PlayerPrefs::SetInt(PREFS_KEY_PREFIX_MUTE + std::to_string(n), volume._userMute ? 1 : 0);
    }
}

// ---- Channels ----------------------------------------------------------------------

SoundFacade* SoundFacade::ChannelOwner(eVolumeChannels channel, const char* caller) {
    // The range check comes first, since the channel number later serves as an index into the
    // volumes. The caller's name is passed in only for this message.
    if (!IsChannel(channel)) {
        kiln::Debug::LogError(std::string(LOG_TAG) + caller + ": channel " + std::to_string(static_cast<std::int32_t>(channel)) +
                              " is out of range 0-" + std::to_string(kChannelCount - 1) + "; ignored");
        return nullptr;
    }
    // No facade or no mixer gives nullptr without a message. The setters then do nothing, and the
    // getters return 0 or false.
    SoundFacade* facade = _pInstance();
    return facade && facade->_mixerProject ? facade : nullptr;
}

void SoundFacade::SetVolumeLevel(eVolumeChannels channel, float volume) {
    if (SoundFacade* facade = ChannelOwner(channel, "SetVolumeLevel")) facade->StoreVolumeLevel(channel, volume);
}

// A result of 0 can also mean that there is no facade, no mixer or no such channel, not just a low
// level.
float SoundFacade::GetVolumeLevel(eVolumeChannels channel) {
    SoundFacade* facade = ChannelOwner(channel, "GetVolumeLevel");
    return facade ? facade->Volume(channel)._volume : 0.0f;
}

void SoundFacade::UserMuteChannel(eVolumeChannels channel, bool mute) {
    SoundFacade* facade = ChannelOwner(channel, "UserMuteChannel");
    if (!facade) return;
    // The flag alone is not heard; the channel has to be applied again to send the change to the
    // mixer.
    facade->Volume(channel)._userMute = mute;
    facade->ApplyChannelVolume(channel);
}

bool SoundFacade::IsChannelMutedByUser(eVolumeChannels channel) {
    SoundFacade* facade = ChannelOwner(channel, "IsChannelMutedByUser");
    return facade && facade->Volume(channel)._userMute;
}

void SoundFacade::RequestMuteChannel(eVolumeChannels channel, bool mute, const kiln::Object* requester, std::int32_t priority) {
    SoundFacade* facade = ChannelOwner(channel, "RequestMuteChannel");
    if (!facade) return;
    // Requests are kept apart from the user's mute, so a requester releasing its mute does not
    // undo what the user chose. The request callbacks only change _requestedMute, which is why the
    // channel is applied afterwards.
    facade->Volume(channel)._muteRequests.RequestState(mute, requester, priority, true);
    facade->ApplyChannelVolume(channel);
}

// Covers the channels with a user level. The two music track parameters are absent because the
// music code drives them directly. Any other value gives an empty name, which ApplyChannelVolume
// takes as nothing to set.
std::string SoundFacade::GetMizerGroupNameFromChannelType(eVolumeChannels channel) {
    switch (channel) {
        case eVolumeChannels::MASTER: return MIXER_PARAM_VOL_MASTER;
        case eVolumeChannels::MUSIC_MASTER: return MIXER_PARAM_VOL_MUSIC_MASTER;
        case eVolumeChannels::SFX_MASTER: return MIXER_PARAM_VOL_SFX_MASTER;
        case eVolumeChannels::SFX_GUI: return MIXER_PARAM_VOL_SFX_GUI;
        case eVolumeChannels::SFX_GAME: return MIXER_PARAM_VOL_SFX_GAME;
        default: return {};
    }
}

// Amplitude to decibels: 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB. There is no clamping
// here; levels set through StoreVolumeLevel have already passed ClampLevel.
float SoundFacade::ConvertLinearScalarToLogarithmicValue(float scalar) { return 20.0f * std::log10(scalar); }

// Shared by SetVolumeLevel and LoadLevels. It works without a mixer: the level is kept and only
// the mixer call falls away.
void SoundFacade::StoreVolumeLevel(eVolumeChannels channel, float volume) {
    Volume(channel)._volume = ClampLevel(volume);
    ApplyChannelVolume(channel);
}

void SoundFacade::ApplyChannelVolume(eVolumeChannels channel) {
    const std::string parameter = GetMizerGroupNameFromChannelType(channel);
    if (parameter.empty()) return;
    const MixerGroupVolume& volume = Volume(channel);
    // A mute replaces the value sent to the mixer but leaves _volume alone, so unmuting brings
    // back the former level without having stored it elsewhere.
    SetMixerFloat(parameter.c_str(), volume._pMute() ? VOLUME_DB_MIN : ConvertLinearScalarToLogarithmicValue(volume._volume));
}

void SoundFacade::SetMixerFloat(const char* parameter, float decibels) {
    if (kiln::AudioMixer* mixer = _mixerProject.Get()) mixer->SetFloat(parameter, decibels);
}

// Without a mixer the result is the lowest level, so a fade that starts from it has a defined
// start value.
float SoundFacade::GetMixerFloat(const char* parameter) const {
    float decibels = VOLUME_DB_MIN;
    if (const kiln::AudioMixer* mixer = _mixerProject.Get()) mixer->GetFloat(parameter, decibels);
    return decibels;
}

// ---- Statics ----------------------------------------------------------------------

void SoundFacade::MakeAudioListenerTrackTransform(kiln::Transform* followTarget) { S().followTransform = followTarget; }

kiln::Transform* SoundFacade::_pAudioListenerFollowTransform() { return S().followTransform.Get(); }

SoundFacade* SoundFacade::_pInstance() { return S().instance.Get(); }

// Having a pointer is not enough here; the facade must also report that it is alive.
bool SoundFacade::_pExists() {
    const SoundFacade* facade = _pInstance();
    return facade && facade->IsAlive();
}

// Fades are timed on the unscaled clock, so changing the game's time scale does not stretch them.
float SoundFacade::_pRealTime() const { return kiln::Time::unscaledTime(); }

kiln::AudioListener* SoundFacade::_pListener() const { return _listener.Get(); }

// ---- Per frame ---------------------------------------------------------------------

void SoundFacade::Update() {
    if (!_initialised) return;
    UpdateMusicFade();
    UpdateGameSfxFade();
    _oneShotPool->UpdateUsedElements();
    _loopingPool->UpdateUsedElements();
    if (_debugReportPoolStatus) {
        // The flag acts like a button: setting it gives one report, then it clears itself.
        _debugReportPoolStatus = false;
        kiln::Debug::Log(_oneShotPool->ReportPools());
    }
}

void SoundFacade::LateUpdate() {
    if (!_initialised) return;
    // The pools go first and the listener last. The listener is placed again at the end of the
    // frame by FollowAtEndOfFrame.
    _oneShotPool->LateUpdateUsedElements();
    _loopingPool->LateUpdateUsedElements();
    UpdateListenerFollow();
}

kiln::Routine SoundFacade::FollowAtEndOfFrame(kiln::Ref<SoundFacade> self) {
    for (;;) {
        // The Ref is a by-value parameter, so it is copied into the coroutine and stays valid
        // across each wait. It is looked up anew after every wait because the facade may have been
        // destroyed meanwhile; the loop then ends.
        co_await kiln::WaitEndOfFrame{};
        SoundFacade* facade = self.Get();
        if (!facade) co_return;
        facade->UpdateListenerFollow();
    }
}

void SoundFacade::UpdateListenerFollow() {
    if (!_initialised) return;
    const kiln::Transform* follow = S().followTransform.Get();
    kiln::AudioListener* listener = _listener.Get();
    // With no target, or once the target is gone, the listener stays where it was last placed.
    if (!follow || !listener) return;
    listener->transform().SetPositionAndRotation(follow->position(), follow->rotation());
}

// ---- Music ---------------------------------------------------------------------------

kiln::AudioSource* SoundFacade::MusicSource(eTrack track) const {
    if (track == eTrack::TRACK1) return _asMusic1.Get();
    if (track == eTrack::TRACK2) return _asMusic2.Get();
    return nullptr;
}

void SoundFacade::PlayMusic(const std::string& soundGroupID, float crossFadeTime, bool allowRetrigger) {
    auto it = _musicLookup.find(soundGroupID);
    if (it == _musicLookup.end()) {
        kiln::Debug::LogError("No Music with Group ID Key: " + soundGroupID);
        return;
    }
    const std::shared_ptr<const SoundFacadeMusicInfo>& group = it->second;
    // Comparing pointers is enough, because the lookup holds one shared object per name. Asking
    // for the current group again leaves it playing unless a retrigger is allowed.
    if (group == _currentMusicGroup && !allowRetrigger) return;
    _currentMusicGroup = group;
    // The new piece goes to the track not in use: from TRACK1 to TRACK2, and from TRACK2 or NONE
    // to TRACK1. The old piece can thus keep sounding on its own source during a cross-fade.
    const eTrack target = _currentMusicState == eTrack::TRACK1 ? eTrack::TRACK2 : eTrack::TRACK1;
    const eTrack other = target == eTrack::TRACK1 ? eTrack::TRACK2 : eTrack::TRACK1;
    kiln::AudioSource* targetSource = MusicSource(target);
    if (targetSource) {
        targetSource->SetClip(group->GetClip());
        targetSource->SetPanStereo(group->pan);
        // Set on every change, because an instant change or FadeMusicOut may have left this
        // source's own volume at 0.
        targetSource->SetVolume(group->volume);
    }
    // A negative time counts as 0: an instant change.
    if (crossFadeTime > 0.0f) {
        // The start levels are read from the mixer instead of assumed, so a fade that begins in
        // the middle of another carries on from the levels heard at that moment.
        _music1FadeStartDB = GetMixerFloat(MIXER_PARAM_VOL_MUSIC1);
        _music2FadeStartDB = GetMixerFloat(MIXER_PARAM_VOL_MUSIC2);
        _musicFadeStartTime = _pRealTime();
        _musicFadeDuration = crossFadeTime;
        // UpdateMusicFade uses this state to tell which track rises, so it changes at the start of
        // the fade, not at its end.
        _currentMusicState = target;
        if (targetSource) targetSource->Play();
        _isMusicFading = true;
        return;
    }
    if (kiln::AudioSource* otherSource = MusicSource(other)) {
        otherSource->SetVolume(0.0f);
        otherSource->Stop();
    }
    SetMixerFloat(target == eTrack::TRACK1 ? MIXER_PARAM_VOL_MUSIC1 : MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MAX);
    SetMixerFloat(target == eTrack::TRACK1 ? MIXER_PARAM_VOL_MUSIC2 : MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
    if (targetSource) targetSource->Play();
    _currentMusicState = target;
}

void SoundFacade::FadeMusicOut(float fadeTime) {
    if (fadeTime > 0.0f) {
        _isMusicFading = true;
        // NONE makes UpdateMusicFade lower both tracks, so a fade-out needs no code of its own.
        // The current group is kept until that fade has ended.
        _currentMusicState = eMusicState::NONE;
        _musicFadeStartTime = _pRealTime();
        _musicFadeDuration = fadeTime;
        _music1FadeStartDB = GetMixerFloat(MIXER_PARAM_VOL_MUSIC1);
        _music2FadeStartDB = GetMixerFloat(MIXER_PARAM_VOL_MUSIC2);
        return;
    }
    // Zero or a negative time stops both sources within this call. PlayMusic gives a source its
    // volume back when it next uses it.
    for (kiln::AudioSource* source : {_asMusic1.Get(), _asMusic2.Get()}) {
        if (!source) continue;
        source->SetVolume(0.0f);
        source->Stop();
    }
    SetMixerFloat(MIXER_PARAM_VOL_MUSIC1, VOLUME_DB_MIN);
    SetMixerFloat(MIXER_PARAM_VOL_MUSIC2, VOLUME_DB_MIN);
    _currentMusicGroup.reset();
    _currentMusicState = eMusicState::NONE;
}

void SoundFacade::UpdateMusicFade() {
    if (!_isMusicFading) return;
    const float t = _pRealTime() - _musicFadeStartTime;
    // The duration is above 0 whenever a fade runs, since both starters check it, so the division
    // is sound. For a 2 s fade, 0.5 s gives 0.25 and goes on; 2.1 s gives 1.05 and ends it. The
    // end levels are then set exactly instead of computed from a late frame.
    if (t / _musicFadeDuration >= 1.0f) {
        const bool keep1 = _currentMusicState == eMusicState::TRACK1;
        const bool keep2 = _currentMusicState == eMusicState::TRACK2;
        SetMixerFloat(MIXER_PARAM_VOL_MUSIC1, keep1 ? VOLUME_DB_MAX : VOLUME_DB_MIN);
        SetMixerFloat(MIXER_PARAM_VOL_MUSIC2, keep2 ? VOLUME_DB_MAX : VOLUME_DB_MIN);
        // A source is stopped only after its level has reached the bottom. After a fade-out
        // neither track is kept, so both stop.
        if (kiln::AudioSource* source = _asMusic1.Get(); source && !keep1) source->Stop();
        if (kiln::AudioSource* source = _asMusic2.Get(); source && !keep2) source->Stop();
        if (_currentMusicState == eMusicState::NONE) _currentMusicGroup.reset();
        _isMusicFading = false;
        return;
    }
    // Rising and falling tracks use different curves over the same time. Both curves run from 0 to
    // 1 and serve as the Lerp weight between a track's start level and its end level.
    const float in = Easing::Ease(Easing::EaseType::EaseOutCircle, t, _musicFadeDuration, 0.0f, 1.0f);
    const float out = Easing::Ease(Easing::EaseType::EaseInCircle, t, _musicFadeDuration, 0.0f, 1.0f);
    const bool in1 = _currentMusicState == eMusicState::TRACK1;
    const bool in2 = _currentMusicState == eMusicState::TRACK2;
    SetMixerFloat(MIXER_PARAM_VOL_MUSIC1, in1 ? kiln::Mathf::Lerp(_music1FadeStartDB, VOLUME_DB_MAX, in)
                                              : kiln::Mathf::Lerp(_music1FadeStartDB, VOLUME_DB_MIN, out));
    SetMixerFloat(MIXER_PARAM_VOL_MUSIC2, in2 ? kiln::Mathf::Lerp(_music2FadeStartDB, VOLUME_DB_MAX, in)
                                              : kiln::Mathf::Lerp(_music2FadeStartDB, VOLUME_DB_MIN, out));
}

// ---- Game-effects fade ---------------------------------------------------------------

void SoundFacade::FadeGameSFXOut(float fadeTime, bool resetFadeOnActiveSceneChange) {
    // Any earlier wait for a scene change is dropped first. Otherwise a fade asked for without the
    // reset could still be undone by the wait of a previous call.
    _activeSceneChanged.Reset();
    if (fadeTime > 0.0f) {
        _gameSfxFadeStartTime = _pRealTime();
        _gameSfxFadeDuration = fadeTime;
        // Starts from the level now on the mixer, which already includes the user's level and any
        // mute. The stored level is not touched, so ResetGameSFXFade can restore it.
        _gameSfxFadeStartDB = GetMixerFloat(MIXER_PARAM_VOL_SFX_GAME);
        _isGameSfxFading = true;
    } else {
        // A running fade would lift the channel again from its start level.
        _isGameSfxFading = false;
        SetMixerFloat(MIXER_PARAM_VOL_SFX_GAME, VOLUME_DB_MIN);
    }
    if (!resetFadeOnActiveSceneChange) return;
    const kiln::Ref<SoundFacade> self = this;
    // The handler holds a Ref because the scene may change after the facade is gone.
    _activeSceneChanged = kiln::SceneManager::activeSceneChanged().Subscribe([self](kiln::Scene, kiln::Scene) {
        if (SoundFacade* facade = self.Get()) facade->ResetGameSFXFade();
    });
}

void SoundFacade::ResetGameSFXFade() {
    // Ends the subscription as well, so one call to FadeGameSFXOut is reset by at most one scene
    // change. A direct call to this method likewise cancels a pending one.
    _activeSceneChanged.Reset();
    _isGameSfxFading = false;
    // The channel's own level and mute, not 0 dB: the user's setting stands.
    ApplyChannelVolume(eVolumeChannels::SFX_GAME);
}

void SoundFacade::UpdateGameSfxFade() {
    if (!_isGameSfxFading) return;
    const float t = _pRealTime() - _gameSfxFadeStartTime;
    // The duration is above 0 here, as FadeGameSFXOut starts a fade only with a positive time. The
    // channel then stays at the bottom until its level or mute is applied again, for instance by
    // ResetGameSFXFade.
    if (t / _gameSfxFadeDuration >= 1.0f) {
        SetMixerFloat(MIXER_PARAM_VOL_SFX_GAME, VOLUME_DB_MIN);
        _isGameSfxFading = false;
        return;
    }
    const float out = Easing::Ease(Easing::EaseType::EaseInCircle, t, _gameSfxFadeDuration, 0.0f, 1.0f);
    SetMixerFloat(MIXER_PARAM_VOL_SFX_GAME, kiln::Mathf::Lerp(_gameSfxFadeStartDB, VOLUME_DB_MIN, out));
}

// ---- Effects -----------------------------------------------------------------------

kiln::AudioSource* SoundFacade::PlaySFX(bool isLoop, const std::string& soundGroupID, kiln::Vector3 location,
                                        kiln::Transform* followTarget, float delay, DOnSoundEffectCompleted onCompletedAction,
                                        const std::string& tagName, const std::string& spawnBehaviour) {
    const char* caller = isLoop ? "PlayLoopingSFX" : "PlayOneShotSFX";
    SoundFacadePool* pool = isLoop ? _loopingPool.get() : _oneShotPool.get();
    // The pools are made in Initialise, so their absence means start-up has not run. The caller
    // gets nullptr, as for each failure below, and its completion callback is not kept.
    if (!pool) {
        kiln::Debug::LogWarning(std::string(LOG_TAG) + caller + ": the sound facade has not started yet", this);
        return nullptr;
    }
    auto it = _sfxLookup.find(soundGroupID);
    if (it == _sfxLookup.end()) {
        kiln::Debug::LogError("No SFX with Group ID Key: " + soundGroupID);
        return nullptr;
    }
    std::shared_ptr<SoundSpawnBehaviourBase> behaviour = SoundSpawnBehaviourBase::GetBehaviour(spawnBehaviour);
    if (!behaviour) {
        kiln::Debug::LogError(std::string(LOG_TAG) + caller + ": no spawn behaviour is registered as '" + spawnBehaviour + "'");
        return nullptr;
    }
    const std::shared_ptr<const SoundFacadeSoundEffectInfo>& group = it->second;
    SoundFacadePooledElement* elem = nullptr;
    bool isModified = false;
    // The behaviour decides between changing a sound already in the pool and starting another.
    // ALWAYS_MODIFY never takes a free element, so it plays nothing when the group has none.
    // MODIFY_THEN_CREATE_IF_NONE_EXIST falls back to a free one, and the default asks for a free
    // one straight away. isModified tells LoadAudio which case it was.
    switch (behaviour->_pCreationBehaviour()) {
        case SoundSpawnBehaviourBase::CREATION_BEHAVIOUR::ALWAYS_MODIFY:
            elem = pool->GetExistingElementByGroupName(group->soundGroupName);
            isModified = elem != nullptr;
            break;
        case SoundSpawnBehaviourBase::CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST:
            elem = pool->GetExistingElementByGroupName(group->soundGroupName);
            isModified = elem != nullptr;
            if (!elem) elem = pool->GetFreeElement(group->poolPriority);
            break;
        default: elem = pool->GetFreeElement(group->poolPriority); break;
    }
    if (!elem) {
        // A one-shot that finds no element is dropped silently; only a loop is reported.
        if (isLoop) kiln::Debug::LogError("No free elements!");
        return nullptr;
    }
    // The element may finish after the facade is gone, so the callback holds a Ref. isLoop is
    // captured to return the element to the pool it came from.
    const kiln::Ref<SoundFacade> self = this;
    SoundFacadePooledElement::DOnCompleted onCompleted = [self, isLoop](SoundFacadePooledElement& done) {
        SoundFacade* facade = self.Get();
        if (!facade) return;
        if (isLoop) facade->OnLoopingSFXCompleted(done);
        else facade->OnOneShotSFXCompleted(done);
    };
    // Two callbacks go along: onCompleted is the facade's own and returns the element to its pool,
    // while onCompletedAction is the caller's. The behaviour is moved only here, after the switch
    // has read it.
    return elem->LoadAudio(group, delay, std::move(onCompleted), std::move(onCompletedAction), tagName, std::move(behaviour),
                           location, followTarget, isModified, isLoop);
}

// With neither place nor target given, PlaySFX receives the zero vector and no follow target. The
// other overloads fill in one of the two.
kiln::AudioSource* SoundFacade::PlayOneShotSFX(const std::string& soundGroupID, float delay, DOnSoundEffectCompleted onCompletedAction,
                                               const std::string& tagName, const std::string& spawnBehaviour) {
    return PlaySFX(false, soundGroupID, kiln::Vector3{}, nullptr, delay, std::move(onCompletedAction), tagName, spawnBehaviour);
}

kiln::AudioSource* SoundFacade::PlayOneShotSFX(const std::string& soundGroupID, kiln::Vector3 location, float delay,
                                               DOnSoundEffectCompleted onCompletedAction, const std::string& tagName,
                                               const std::string& spawnBehaviour) {
    return PlaySFX(false, soundGroupID, location, nullptr, delay, std::move(onCompletedAction), tagName, spawnBehaviour);
}

kiln::AudioSource* SoundFacade::PlayOneShotSFX(const std::string& soundGroupID, kiln::Transform* followTarget, float delay,
                                               DOnSoundEffectCompleted onCompletedAction, const std::string& tagName,
                                               const std::string& spawnBehaviour) {
    return PlaySFX(false, soundGroupID, kiln::Vector3{}, followTarget, delay, std::move(onCompletedAction), tagName, spawnBehaviour);
}

// The looping overloads mirror the one-shot ones and differ only in the first argument, which
// selects the pool and the way failures are reported.
kiln::AudioSource* SoundFacade::PlayLoopingSFX(const std::string& soundGroupID, float delay, DOnSoundEffectCompleted onCompletedAction,
                                               const std::string& tagName, const std::string& spawnBehaviour) {
    return PlaySFX(true, soundGroupID, kiln::Vector3{}, nullptr, delay, std::move(onCompletedAction), tagName, spawnBehaviour);
}

kiln::AudioSource* SoundFacade::PlayLoopingSFX(const std::string& soundGroupID, kiln::Vector3 location, float delay,
                                               DOnSoundEffectCompleted onCompletedAction, const std::string& tagName,
                                               const std::string& spawnBehaviour) {
    return PlaySFX(true, soundGroupID, location, nullptr, delay, std::move(onCompletedAction), tagName, spawnBehaviour);
}

kiln::AudioSource* SoundFacade::PlayLoopingSFX(const std::string& soundGroupID, kiln::Transform* followTarget, float delay,
                                               DOnSoundEffectCompleted onCompletedAction, const std::string& tagName,
                                               const std::string& spawnBehaviour) {
    return PlaySFX(true, soundGroupID, kiln::Vector3{}, followTarget, delay, std::move(onCompletedAction), tagName, spawnBehaviour);
}

// Before start-up there is no pool and nothing to stop, so this and the filtered versions below
// return quietly.
void SoundFacade::StopAllLoopingAudio() {
    if (_loopingPool) _loopingPool->StopAll();
}

void SoundFacade::StopAllLoopingAudioByGroupName(const std::string& soundGroupID) {
    if (_loopingPool) _loopingPool->StopAllByGroupName(soundGroupID);
}

void SoundFacade::StopAllLoopingAudioByClipName(const std::string& clipName) {
    if (_loopingPool) _loopingPool->StopAllByClipName(clipName);
}

void SoundFacade::StopAllLoopingAudioByTag(const std::string& tagName) {
    if (_loopingPool) _loopingPool->StopAllByTag(tagName);
}

void SoundFacade::StopAllLoopingAudioByTrackedTransform(kiln::Transform* followTarget) {
    if (_loopingPool) _loopingPool->StopAllByTransform(followTarget);
}

void SoundFacade::StopLoopingAudioByAudioSource(kiln::AudioSource* source) {
    // Acts on the source directly and does not check that it belongs to the looping pool. The
    // pointer must still be valid to be asked whether it is alive.
    if (source && source->IsAlive()) source->Stop();
}

kiln::AudioSource* SoundFacade::GetPlayingAudioSourceByTag(const std::string& tagName) const {
    // Testing one pool covers both, because Initialise creates them together. One-shots are
    // searched first, so a one-shot wins over a loop with the same tag.
    if (!_oneShotPool) return nullptr;
    if (kiln::AudioSource* found = _oneShotPool->FindActiveAudioSourceByTag(tagName)) return found;
    return _loopingPool->FindActiveAudioSourceByTag(tagName);
}

kiln::AudioSource* SoundFacade::GetPlayingAudioSourceByClipName(const std::string& clipName) const {
    if (!_oneShotPool) return nullptr;
    if (kiln::AudioSource* found = _oneShotPool->FindActiveAudioSource(clipName)) return found;
    return _loopingPool->FindActiveAudioSource(clipName);
}

void SoundFacade::GetAllPlayingAudioSourcesByTag(const std::string& tagName, std::vector<kiln::Ref<kiln::AudioSource>>& list) const {
    // Cleared before the pool check, so a caller asking before start-up gets an empty list instead
    // of its old entries. One-shots are gathered ahead of loops.
    list.clear();
    if (!_oneShotPool) return;
    _oneShotPool->FindActiveAudioSourcesByTag(tagName, list, false);
    _loopingPool->FindActiveAudioSourcesByTag(tagName, list, false);
}

void SoundFacade::GetAllPlayingAudioSourcesByClipName(const std::string& clipName,
                                                      std::vector<kiln::Ref<kiln::AudioSource>>& list) const {
    list.clear();
    if (!_oneShotPool) return;
    _oneShotPool->FindActiveAudioSources(clipName, list);
    _loopingPool->FindActiveAudioSources(clipName, list);
}

// Reached through the callback that PlaySFX gives each element. An element must go back to the
// pool it was taken from, hence the separate method for loops.
void SoundFacade::OnOneShotSFXCompleted(SoundFacadePooledElement& elem) {
    if (_oneShotPool) _oneShotPool->ReturnToPool(elem);
}

void SoundFacade::OnLoopingSFXCompleted(SoundFacadePooledElement& elem) {
    if (_loopingPool) _loopingPool->ReturnToPool(elem);
}
