/*
 * Supplies two behaviours that scene tests can fill with values and references and then inspect.
 * Hook calls go through Note into one journal shared by all probes, so the order of calls across
 * objects can be compared as a single list. Nothing here empties that journal, so a test that
 * compares it whole has to clear it first.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

namespace kiln::test {

// Hook calls of every SceneProbe, as "label:Hook".
inline std::vector<std::string>& ProbeJournal() {
    static std::vector<std::string> journal;
    return journal;
}

// A behaviour for scene and template tests: fields of the common kinds and a
// record of what its Awake saw.
class SceneProbe : public Behaviour {
    KILN_COMPONENT(test::SceneProbe, kiln::Behaviour);

public:
    std::string label = "probe";
    int number = 0;
    float speed = 1.0f;
    Vector3 offset{};
    Ref<SceneProbe> peer;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    std::vector<Ref<SceneProbe>> group;

    // Results of the run, left out of Reflect and so not part of the registered fields.
    bool awoken = false;
    bool peerSeenInAwake = false;
    bool peerWasAwakeInAwake = false;

    static void Reflect(TypeBuilder<SceneProbe>& type) {
        type.Field("label", &SceneProbe::label)
            .Field("number", &SceneProbe::number)
            .Field("speed", &SceneProbe::speed)
            .Field("offset", &SceneProbe::offset)
            .Field("peer", &SceneProbe::peer)
            .Field("target", &SceneProbe::target)
            .Field("anchor", &SceneProbe::anchor)
            .Field("group", &SceneProbe::group);
    }

protected:
    void Note(const char* hook) { ProbeJournal().push_back(label + ":" + hook); }
    // The own flag is set before the peer is read. If A and B name each other and A wakes first, A
    // records B as present but not awake, and B then records A as awake.
    void Awake() override {
        awoken = true;
        if (SceneProbe* p = peer.Get()) {
            peerSeenInAwake = true;
            peerWasAwakeInAwake = p->awoken;
        }
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// A second component type, for references that name their component.
class SceneMarker : public Behaviour {
    KILN_COMPONENT(test::SceneMarker, kiln::Behaviour);

public:
    int value = 0;
    Ref<SceneMarker> partner;
    static void Reflect(TypeBuilder<SceneMarker>& type) {
        type.Field("value", &SceneMarker::value).Field("partner", &SceneMarker::partner);
    }
};

}  // namespace kiln::test
