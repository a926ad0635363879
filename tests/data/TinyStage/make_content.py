#!/usr/bin/env python3
"""Writes the tiny stage content the one-stage run tests load (run from this folder).

TinyStage2 (stage 2) lacks its grid and finish line; TinyStage3 (stage 3, two
racers) has a spawn group of one point: both must end with a clear error.

A 4-racer first stage "TinyStage" of a one-tournament GameData: a 40 m floor
with a nav mesh, a grid of 4, one checkpoint gate, the finish at z = 30.
"""
import json

def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")

def ref(obj_id, component=None):
    r = {"ref": obj_id}
    if component:
        r["component"] = component
    return r

def racer(input_type, with_agent):
    comps = [
        {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.35, "height": 1.2}},
        {"type": "Rigidbody", "fields": {"constraints": 80}},
    ]
    if with_agent:
        comps.append({"type": "NavMeshAgent"})
    inp = {"type": input_type, "fields": {}}
    if input_type == "AIInput":
        inp["fields"] = {"_character": ref(1, "Character"), "_navMeshAgent": ref(1, "NavMeshAgent")}
    else:
        inp["fields"] = {"_dragRadiusAsPortionOfScreen": 0.1}
    comps.append(inp)
    comps.append({"type": "Character", "fields": {
        "_speed": 5, "_jumpHeight": 1, "_angularSpeed": 720, "_acceleration": 10,
        "_torsoRigidbody": ref(1, "Rigidbody"), "_input": ref(1, input_type)}})
    return {"objects": [{"id": 1, "name": "Racer", "components": comps}]}

write("Resources/CharacterPlayer.prefab.json", racer("PlayerInput", False))
write("Resources/CharacterAI.prefab.json", racer("AIInput", True))

with open("Resources/BotNames.txt", "w") as f:
    f.write("Ada\nBix\nCor\nDee\nEli\nFin\n")

write("Resources/GameData.asset.json", {"type": "GameData", "fields": {
    "_namesTextAsset": {"asset": "BotNames"},
    "_finishingPositionXPRewards": [100, 80, 65, 55],
    "_xpRewardForNotFinishing": 15,
    "_playerLevels": [{"_hatToUnlock": "None", "_skinToUnlock": "None", "_xpToLevelUp": 150}],
    "_skinData": [{"_id": "Blue", "_color": "#2E6BD8FF"}, {"_id": "Red", "_color": "#D83A34FF"}],
    "_defaultSkins": ["Blue"],
    "_playerLives": 3,
    "_chanceOfNpcHat": 0.0,
    "_numPlayersPerTournamentStage": [4, 2, 2, 2, 2],
    "_tournaments": [{"_id": "Ballmageddon", "_name": "Tiny",
                      "_levels": ["TinyStage", "TinyStage2", "TinyStage3", "TinyStage4", "TinyStage5"]}],
    "_tournamentNpcNoobs": 0.0, "_tournamentNpcNormal": 1.0, "_tournamentNpcPros": 0.0,
}})

write("ProjectSettings.json", {"fixedDeltaTime": 0.02, "scenes": ["Empty", "TinyStage", "TinyStage2", "TinyStage3"],
                               "tags": ["Untagged", "MainCamera"]})
write("Scenes/Empty.scene.json", {"objects": []})

objects = [
    {"id": 1, "name": "Main Camera", "tag": "MainCamera",
     "transform": {"position": [0, 9, -10], "euler": [36, 0, 0]},
     "components": [{"type": "Camera"},
                    {"type": "CameraController", "fields": {"_offsetFromTarget": [0, 9, -10], "_easeTime": 0.15}}]},
    {"id": 2, "name": "NavMesh", "components": [{"type": "NavMeshSurface",
        "fields": {"agentRadius": 0.5, "agentHeight": 2.0, "agentSlope": 40.0, "agentClimb": 0.4}}]},
    {"id": 3, "name": "Floor", "transform": {"position": [0, -0.5, 15], "scale": [20, 1, 40]},
     "components": [{"type": "BoxCollider"},
                    {"type": "NavMeshSourceGeometry", "fields": {"boxes": [{"center": [0, 0, 0], "size": [1, 1, 1]}]}}]},
    {"id": 4, "name": "StartingGrid", "components": [{"type": "StartingGrid", "fields": {
        "_characterPrefabPlayer": {"asset": "CharacterPlayer"},
        "_characterPrefabAI": {"asset": "CharacterAI"},
        "_spawnLocationGroups": [None, None, None, None, ref(5, "Transform")],
        "_overviewCam": ref(10, "Transform")}}]},
    {"id": 5, "name": "Group4", "parent": 4},
]
for i in range(4):
    objects.append({"id": 6 + i, "name": "Point%d" % i, "parent": 5,
                    "transform": {"position": [-4.5 + 3 * i, 0, 0]}})
objects += [
    {"id": 10, "name": "GridOverviewCam", "transform": {"position": [0, 6, -8], "euler": [30, 0, 0]}},
    {"id": 11, "name": "Checkpoint", "components": [{"type": "Checkpoint",
        "fields": {"_flagL": ref(12, "CheckpointFlag"), "_flagR": ref(13, "CheckpointFlag")}}]},
    {"id": 12, "name": "FlagL", "parent": 11, "transform": {"position": [-9, 0, 15]},
     "components": [{"type": "CheckpointFlag"}]},
    {"id": 13, "name": "FlagR", "parent": 11, "transform": {"position": [9, 0, 15]},
     "components": [{"type": "CheckpointFlag"}]},
    {"id": 14, "name": "FinishLine", "transform": {"position": [0, 0, 30]},
     "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 3, 0], "size": [20, 6, 1]}},
                    {"type": "FinishLine", "fields": {"_collider": ref(14, "BoxCollider"),
                                                      "_pathFindingTarget": ref(15, "Transform"),
                                                      "_overviewCam": ref(16, "Transform")}}]},
    {"id": 15, "name": "PathTarget", "parent": 14, "transform": {"position": [0, 0, 2]}},
    {"id": 16, "name": "FinishOverviewCam", "parent": 14, "transform": {"position": [0, 8, 6], "euler": [30, 180, 0]}},
    {"id": 17, "name": "Trophy", "parent": 14, "transform": {"position": [0, 6, 0]},
     "components": [{"type": "FinishLineTrophyModel", "fields": {"_startOffsetAngle": 15, "_rps": 0.5}}]},
    {"id": 18, "name": "GameController", "components": [{"type": "GameController",
        "fields": {"_skipIntro": False, "_startingGrid": ref(4, "StartingGrid"), "_introCamSpeed": 20}}]},
]
write("Scenes/TinyStage.scene.json", {"objects": objects})

by_id = {o["id"]: o for o in objects}
broken = [o for o in objects if o["id"] not in (4, 5, 6, 7, 8, 9, 14, 15, 16, 17)]
broken = json.loads(json.dumps(broken))
for o in broken:
    if o["id"] == 18:
        del o["components"][0]["fields"]["_startingGrid"]
write("Scenes/TinyStage2.scene.json", {"objects": broken})

short = json.loads(json.dumps([o for o in objects if o["id"] not in (7, 8, 9)]))
for o in short:
    if o["id"] == 4:
        o["components"][0]["fields"]["_spawnLocationGroups"] = [None, None, ref(5, "Transform")]
    if o["id"] == 5:
        o["name"] = "Group2"
write("Scenes/TinyStage3.scene.json", {"objects": short})
