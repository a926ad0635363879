/*
 * Builds a tree of volume groups from JSON and lets callers change group volumes through exposed
 * names. FromJsonText reads the groups first, then the exposed parameters that refer to them, and
 * falls back to a lone Master group when the root cannot be read. The mixer owns its groups in one
 * flat list with the root in front; parent links and slash-separated paths carry the tree.
 * SetFloat, GetFloat and ClearFloat go from an exposed name to its group and work on that group's
 * volume.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/detail/AudioRegistration.h"
#include "engine/resources/FileText.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/core/math/Mathf.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kiln {

namespace {

// Limits in dB for both authored volumes and those set later through SetFloat.
constexpr float kMinDb = -80.0f;
constexpr float kMaxDb = 20.0f;

std::unique_ptr<Object> LoadMixerResource(const Resources::LoadRequest& request) {
    std::string text;
    if (!ReadWholeFile(request.filePath, text)) {
        Debug::LogError("AudioMixer: cannot read '" + request.filePath + "'");
        return nullptr;
    }
    return AudioMixer::FromJsonText(text, "Resources/" + request.resourcePath + ".mixer.json");
}

// A group inside a mixer file: its path below the root ("SFX/GUI"), its full
// path or its unique name.
Object* FindGroupForReference(Object& asset, std::string_view name) {
    auto& mixer = static_cast<AudioMixer&>(asset);
    // The name is tried as written first. If that finds nothing, or the bare name is shared by
    // several groups, it is taken as a path below the root: with root "Master", "SFX/GUI" becomes
    // "Master/SFX/GUI".
    if (AudioMixerGroup* group = mixer.FindGroup(name)) return group;
    const AudioMixerGroup* root = mixer.masterGroup();
    return root ? mixer.FindGroup(root->path() + "/" + std::string(name)) : nullptr;
}

Object* MixerOfGroup(const Object& sub, std::string& outName) {
    const auto& group = static_cast<const AudioMixerGroup&>(sub);
    AudioMixer* mixer = group.audioMixer();
    const AudioMixerGroup* root = mixer ? mixer->masterGroup() : nullptr;
    if (!root) return nullptr;
    // The extra 1 drops the slash: with root "Master", "Master/SFX/GUI" loses 7 characters and
    // gives "SFX/GUI". The root has nothing below itself to name, so it keeps its full path.
    outName = root == &group ? group.path() : group.path().substr(root->path().size() + 1);
    return mixer;
}

}  // namespace

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

// Does not return null for an unreadable or malformed file: either way the caller gets a mixer
// with a Master group, and the error is logged.
AudioMixer* AudioMixer::LoadFromFile(const std::string& filePath) {
    std::string text;
    std::unique_ptr<AudioMixer> mixer;
    if (ReadWholeFile(filePath, text)) {
        mixer = FromJsonText(text, filePath);
    } else {
        Debug::LogError("AudioMixer: cannot read '" + filePath + "'; the mixer has only a Master group");
        mixer = std::make_unique<AudioMixer>();
        mixer->AddGroup("Master", nullptr, 0.0f);
    }
    mixer->SetName(StemOf(filePath));
    return static_cast<AudioMixer*>(detail::ObjectStore::Get().Adopt(std::move(mixer)));
}

AudioMixer* AudioMixer::CreateFromText(std::string_view text, std::string_view source, std::string_view name) {
    std::unique_ptr<AudioMixer> mixer = FromJsonText(text, source);
    // The source stands in when no name is given.
    mixer->SetName(name.empty() ? source : name);
    return static_cast<AudioMixer*>(detail::ObjectStore::Get().Adopt(std::move(mixer)));
}

std::unique_ptr<AudioMixer> AudioMixer::FromJsonText(std::string_view text, std::string_view source) {
    auto mixer = std::make_unique<AudioMixer>();
    const std::string where = "AudioMixer '" + std::string(source) + "'";
    Json json;
    std::string parseError;
    const bool parsed = ParseJsonText(text, json, parseError);
    // Logs the reason, discards anything read so far and leaves Master as the only group. It moves
    // mixer out, so each caller must return the result at once and not touch mixer afterwards.
    auto inert = [&](const std::string& why) {
        Debug::LogError(where + ": " + why + "; the mixer has only a Master group");
        mixer->_groups.clear();
        mixer->_exposed.clear();
        mixer->AddGroup("Master", nullptr, 0.0f);
        return std::move(mixer);
    };
    if (!parsed) return inert("not valid JSON (" + parseError + ")");
    if (!json.is_object()) return inert("expected a JSON object, found " + detail::JsonKind(json));
    auto groups = json.find("groups");
    if (groups == json.end() || !groups->is_object()) return inert("needs a 'groups' object (the root group)");
    // The root must go in first, with no parent, because masterGroup takes the front of the list.
    // A root that is refused leaves the list empty, which the next check catches.
    mixer->ReadGroup(*groups, nullptr, where);
    if (mixer->_groups.empty()) return inert("the root group cannot be read");
    // Read after the groups because each entry is resolved to an existing group. Bad entries are
    // logged and skipped without giving up the group tree.
    if (auto exposed = json.find("exposedParameters"); exposed != json.end()) mixer->ReadExposed(*exposed, where);
    return mixer;
}

// The parent must already be in this mixer, since the new path is built from its path: "SFX" below
// "Master" becomes "Master/SFX". The returned pointer is a loan; the list stores owning pointers,
// so its growth does not move the groups or break parent links.
AudioMixerGroup* AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent, float volumeDb) {
    auto group = std::make_unique<AudioMixerGroup>();
    group->SetName(name);
    group->_mixer = this;
    group->_parent = parent;
    group->_path = parent ? parent->_path + "/" + name : name;
    group->_volumeDb = Mathf::Clamp(volumeDb, kMinDb, kMaxDb);
    _groups.push_back(std::move(group));
    return _groups.back().get();
}

void AudioMixer::ReadGroup(const Json& json, AudioMixerGroup* parent, const std::string& where) {
    auto name = json.find("name");
    // A slash is refused because it separates the parts of a path. Skipping a group skips
    // everything below it too, as its children are only reached further down.
    if (!json.is_object() || name == json.end() || !name->is_string() || name->get<std::string>().empty() ||
        name->get<std::string>().find('/') != std::string::npos) {
        Debug::LogError(where + ": a group needs a text 'name' without '/'" +
                        (parent ? " (below '" + parent->path() + "'); skipped" : std::string()));
        return;
    }
    float volume = 0.0f;
    if (auto v = json.find("volume"); v != json.end()) {
        // A volume that is not a number is logged and leaves the group at 0 dB rather than
        // dropping it.
        if (v->is_number()) volume = v->get<float>();
        else Debug::LogError(where + ": group '" + name->get<std::string>() + "': 'volume' must be a number of dB");
    }
    // Added before its children, so they have a parent to build their paths on and the list runs
    // parents first.
    AudioMixerGroup* group = AddGroup(name->get<std::string>(), parent, volume);
    auto children = json.find("children");
    if (children == json.end()) return;
    if (!children->is_array()) {
        Debug::LogError(where + ": group '" + group->path() + "': 'children' must be an array");
        return;
    }
    for (const Json& child : *children) ReadGroup(child, group, where);
}

// Accepts two forms with the same meaning: {"SfxVolume": "SFX"} or [{"name": "SfxVolume", "group":
// "SFX"}].
void AudioMixer::ReadExposed(const Json& json, const std::string& where) {
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!it.value().is_string()) {
                Debug::LogError(where + ": exposed parameter '" + it.key() + "' must name a group");
                continue;
            }
            AddExposed(it.key(), it.value().get<std::string>(), where);
        }
        return;
    }
    if (!json.is_array()) {
        Debug::LogError(where + ": 'exposedParameters' must be an object or an array");
        return;
    }
    for (const Json& entry : json) {
        auto name = entry.is_object() ? entry.find("name") : entry.end();
        auto group = entry.is_object() ? entry.find("group") : entry.end();
        // The object test comes first so that the placeholder iterators of a non-object entry are
        // not dereferenced.
        if (!entry.is_object() || name == entry.end() || !name->is_string() || group == entry.end() || !group->is_string()) {
            Debug::LogError(where + ": an exposed parameter needs texts 'name' and 'group'");
            continue;
        }
        AddExposed(name->get<std::string>(), group->get<std::string>(), where);
    }
}

void AudioMixer::AddExposed(const std::string& name, const std::string& groupName, const std::string& where) {
    // The first use of a name wins; a repeat is logged and dropped.
    if (name.empty() || FindExposed(name)) {
        Debug::LogError(where + ": exposed parameter '" + name + "' is empty or listed twice");
        return;
    }
    AudioMixerGroup* group = FindGroup(groupName);
    if (!group) {
        Debug::LogError(where + ": exposed parameter '" + name + "' names no single group '" + groupName + "'");
        return;
    }
    // Keeps the group's volume as loaded, already limited to the dB range, so that ClearFloat can
    // return to it.
    _exposed.push_back({name, Ref<AudioMixerGroup>(group), group->volumeDb()});
}

const AudioMixer::Exposed* AudioMixer::FindExposed(std::string_view name) const {
    for (const Exposed& e : _exposed)
        if (e.name == name) return &e;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const Exposed* e = FindExposed(name);
    AudioMixerGroup* group = e ? e->group.Get() : nullptr;
    if (!group) return false;
    // NaN is caught separately and becomes the minimum, -80 dB; other values are limited, so 35 is
    // stored as 20.
    group->_volumeDb = std::isnan(decibels) ? kMinDb : Mathf::Clamp(decibels, kMinDb, kMaxDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& outDecibels) const {
    const Exposed* e = FindExposed(name);
    const AudioMixerGroup* group = e ? e->group.Get() : nullptr;
    if (!group) return false;
    // Reads the group itself, so a change made through another exposed name for the same group
    // shows here.
    outDecibels = group->_volumeDb;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const Exposed* e = FindExposed(name);
    AudioMixerGroup* group = e ? e->group.Get() : nullptr;
    if (!group) return false;
    // Goes back to the volume recorded when the parameter was exposed, not to the value before the
    // last SetFloat.
    group->_volumeDb = e->authoredDb;
    return true;
}

std::vector<std::string> AudioMixer::exposedParameterNames() const {
    std::vector<std::string> names;
    for (const Exposed& e : _exposed) names.push_back(e.name);
    return names;
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<AudioMixerGroup*> found;
    // Matches text anywhere in the full path: "SFX" finds "Master/SFX" and also "Master/SFX/GUI".
    // Empty text matches every group.
    for (const auto& g : _groups)
        if (g->_path.find(subPath) != std::string::npos) found.push_back(g.get());
    return found;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view pathOrName) const {
    // An exact path takes precedence over a name. Names are tried only when no path matches, and
    // then the name must belong to a single group.
    for (const auto& g : _groups)
        if (g->_path == pathOrName) return g.get();
    AudioMixerGroup* byName = nullptr;
    for (const auto& g : _groups) {
        if (g->name() != pathOrName) continue;
        if (byName) return nullptr;   // ambiguous
        byName = g.get();
    }
    return byName;
}

std::vector<AudioMixerGroup*> AudioMixer::groups() const {
    std::vector<AudioMixerGroup*> all;
    for (const auto& g : _groups) all.push_back(g.get());
    return all;
}

AudioMixerGroup* AudioMixer::masterGroup() const { return _groups.empty() ? nullptr : _groups.front().get(); }

void detail::RegisterAudioMixer() {
    Resources::RegisterLoader(".mixer.json", AudioMixer::StaticType(), &LoadMixerResource);
    // Registers both directions for groups inside a mixer: from a written name to the group, and
    // from a group back to its mixer and name.
    Resources::RegisterSubAssetFinder(AudioMixer::StaticType(),
                                      {&AudioMixerGroup::StaticType(), &FindGroupForReference, &MixerOfGroup});
}

}  // namespace kiln
