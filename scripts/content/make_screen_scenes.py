#!/usr/bin/env python3
"""Writes the scenes around the race: FrontEnd and EliminationScene (the podium).

Run from the repository root: python3 scripts/content/make_screen_scenes.py
"""
import json
import os

SCENES = os.path.join("content", "Scenes")
PODIUMS = 16          # the game data's entrants per tournament
PODIUMS_PER_ROW = 8


def write(name, objects):
    with open(os.path.join(SCENES, name + ".scene.json"), "w") as f:
        f.write('{"objects": [\n')
        f.write(",\n".join("    " + json.dumps(o) for o in objects))
        f.write("\n]}\n")


def transform(pos=(0, 0, 0), euler=(0, 0, 0)):
    return {"position": list(pos), "euler": list(euler)}


def camera(oid, pos, euler):
    return {"id": oid, "name": "Main Camera", "tag": "MainCamera", "transform": transform(pos, euler),
            "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "backgroundColor": [0.45, 0.7, 0.95, 1]}},
                           {"type": "AudioListener"}]}


def light(oid):
    return {"id": oid, "name": "Sun", "transform": transform((0, 10, 0), (50, -30, 0)),
            "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.1}}]}


def front_end():
    write("FrontEnd", [
        camera(1, (0, 1.6, -5.5), (8, 0, 0)),
        light(2),
        {"id": 3, "name": "ControllerFrontEnd", "components": [{"type": "ControllerFrontEnd", "fields": {"_rotateSpeedSky": 1}}]},
        {"id": 4, "name": "PlayerModel", "transform": transform((0, 0, 0), (0, 180, 0)),
         "components": [{"type": "FrontEndWobbler", "fields": {"_characterPrefab": {"asset": "Characters/CharacterPlayer"}}}]},
    ])


def elimination():
    objects = [camera(1, (0, 6, -16), (15, 0, 0)), light(2)]
    podiums = []
    next_id = 10
    for i in range(PODIUMS):
        row, col = divmod(i, PODIUMS_PER_ROW)
        x = (col - (PODIUMS_PER_ROW - 1) / 2.0) * 2.2
        z = row * 3.0
        y = row * 1.0
        pid = next_id
        spring, close, winner = pid + 1, pid + 2, pid + 3
        next_id += 4
        objects.append({"id": pid, "name": "Podium%d" % (i + 1), "transform": transform((x, y, z), (0, 0, 0)),
                        "components": [{"type": "PodiumPosition", "fields": {
                            "_spring": {"ref": spring}, "_camInitialCloseup": {"ref": close},
                            "_camWinnerCloseup": {"ref": winner}}}]})
        objects.append({"id": spring, "name": "Spring", "parent": pid, "transform": transform((0, 0, 0)), "components": []})
        objects.append({"id": close, "name": "CamInitialCloseup", "parent": pid,
                        "transform": transform((0, 1.6, -4.5), (10, 0, 0)), "components": []})
        objects.append({"id": winner, "name": "CamWinnerCloseup", "parent": pid,
                        "transform": transform((0, 2.0, -3.2), (15, 0, 0)), "components": []})
        podiums.append({"ref": pid, "component": "PodiumPosition"})
    objects.append({"id": 5, "name": "EliminationSceneManager", "components": [{"type": "EliminationSceneManager", "fields": {
        "_characterPrefab": {"asset": "Characters/CharacterAI"}, "_podiumPositions": podiums,
        "_camera": {"ref": 1, "component": "Camera"}}}]})
    write("EliminationScene", objects)


if __name__ == "__main__":
    front_end()
    elimination()
    print("wrote FrontEnd, EliminationScene")
