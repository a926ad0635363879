#pragma once

#include "engine/audio/AudioMixerGroup.h"

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

/// A tree of mixer groups with named ("exposed") volume parameters in dB.
/// An asset: loaded from content/Resources/PATH.mixer.json with
/// Resources::Load<AudioMixer>("PATH"), or parsed with FromJsonText. Owned by
/// the engine; it owns its groups.
///
///     {"groups": {"name": "Master", "volume": 0, "children": [
///         {"name": "Music", "children": [{"name": "Music1"}, {"name": "Music2"}]},
///         {"name": "SFX", "children": [{"name": "GUI"}, {"name": "Game"}]}]},
///      "exposedParameters": {"MasterVolume": "Master", "Music1Volume": "Master/Music/Music1"}}
///
/// "volume" is the group's authored fader in dB (0 by default). An exposed
/// parameter drives one group's fader; the group is named by its path or, when
/// unique, by its name. "exposedParameters" may also be a list of
/// {"name": ..., "group": ...}. A file that is not a JSON object logs one
/// error and gives a mixer with a lone "Master" group; a bad entry logs an
/// error naming it and is skipped. Changes apply to the next mixed block.
///
/// Data files name a group of a mixer asset as a sub-asset (see
/// Resources::RegisterSubAssetFinder): {"asset": "Audio/GameMixer", "sub":
/// "SFX/GUI"}, where "sub" is the group's path below the root ("SFX/GUI"),
/// its full path ("Master/SFX/GUI") or its unique name ("GUI"); the root is
/// named by its own name. Written back, the path below the root is used.
class AudioMixer final : public Object {
    KILN_COMPONENT(AudioMixer, kiln::Object);

public:
    AudioMixer();
    ~AudioMixer() override;

    static AudioMixer* LoadFromFile(const std::string& filePath);
    static std::unique_ptr<AudioMixer> FromJsonText(std::string_view text, std::string_view source);
    /// The same, owned by the engine (never nullptr).
    static AudioMixer* CreateFromText(std::string_view text, std::string_view source, std::string_view name = {});

    /// Sets an exposed parameter (dB, clamped to [-80, 20]); false when the
    /// mixer exposes no parameter of that name.
    bool SetFloat(std::string_view name, float decibels);
    /// The exposed parameter's current value; false (out untouched) when none.
    bool GetFloat(std::string_view name, float& outDecibels) const;
    /// Returns the parameter to its authored value; false when none.
    bool ClearFloat(std::string_view name);
    /// The names of the exposed parameters, in file order.
    std::vector<std::string> exposedParameterNames() const;

    /// Groups whose path contains `subPath` ("" or "Master": all), in tree order.
    std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;
    /// The group with exactly this path or (unique) name; nullptr when none.
    AudioMixerGroup* FindGroup(std::string_view pathOrName) const;
    /// Every group in tree order (parents before children). Loans.
    std::vector<AudioMixerGroup*> groups() const;
    AudioMixerGroup* masterGroup() const;

private:
    struct Exposed {
        std::string name;
        Ref<AudioMixerGroup> group;
        float authoredDb = 0.0f;
    };

    AudioMixerGroup* AddGroup(std::string name, AudioMixerGroup* parent, float volumeDb);
    void ReadGroup(const Json& json, AudioMixerGroup* parent, const std::string& where);
    void ReadExposed(const Json& json, const std::string& where);
    void AddExposed(const std::string& name, const std::string& groupName, const std::string& where);
    const Exposed* FindExposed(std::string_view name) const;

    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;   // tree order
    std::vector<Exposed> _exposed;
};

}  // namespace kiln
