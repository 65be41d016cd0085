#!/usr/bin/env python3
"""Writes the building models: one template per model key ("city", "factory"), their materials, and the
model lists of the building balance assets.

    python3 tools/globeart/make_buildings.py            (from the repository root)

Each model is a handful of the built-in meshes (boxes, a roof made of a box turned on its edge, a
chimney, puffs of smoke). The root carries the SphereObject that stands it on the globe; that turn
points the root's up into the globe, so the body is flipped to stand on the surface.
Also writes the city template and its materials for the world tests' fixture.
"""
import json
import pathlib

from make_globkins import FIXTURE, ROOT, mesh_object, write_json

MATERIALS = {
    "Building_Wall": {"shader": "Standard", "colors": {"_Color": [0.98, 0.96, 0.92, 1]}},
    "Building_Roof": {"shader": "Standard", "colors": {"_Color": [0.86, 0.24, 0.2, 1]}},
    "Building_Glass": {"shader": "Standard", "colors": {"_Color": [0.32, 0.58, 0.9, 1]}},
    "Building_Hall": {"shader": "Standard", "colors": {"_Color": [0.62, 0.64, 0.68, 1]}},
    "Building_Slate": {"shader": "Standard", "colors": {"_Color": [0.46, 0.5, 0.58, 1]}},
    "Building_Brick": {"shader": "Standard", "colors": {"_Color": [0.72, 0.32, 0.22, 1]}},
    "Building_Smoke": {"shader": "Standard", "colors": {"_Color": [0.9, 0.9, 0.93, 1]}},
}


def house(x, z, w, h, d):
    """A box with a gable roof: a box turned 45 degrees about its length, half sunk into the walls."""
    side = w / 2 ** 0.5
    return [("Cube", "Building_Wall", (x, h / 2, z), (w, h, d), (0, 0, 0)),
            ("Cube", "Building_Roof", (x, h, z), (side, side, d * 1.08), (0, 0, 45))]


# Parts: (mesh, material, position, scale, euler). About one unit across and one tall.
MODELS = {
    "city": house(-0.28, 0.12, 0.36, 0.42, 0.36) + house(0.3, -0.22, 0.3, 0.3, 0.3) + [
        ("Cube", "Building_Glass", (0.1, 0.42, 0.3), (0.26, 0.84, 0.26), (0, 0, 0)),
        ("Cube", "Building_Wall", (0.1, 0.86, 0.3), (0.3, 0.05, 0.3), (0, 0, 0)),
    ],
    "factory": [
        ("Cube", "Building_Hall", (0, 0.2, 0), (0.8, 0.4, 0.5), (0, 0, 0)),
        ("Cube", "Building_Slate", (0, 0.42, 0), (0.86, 0.05, 0.56), (0, 0, 0)),
        ("Cube", "Building_Slate", (-0.2, 0.45, 0), (0.2, 0.2, 0.5), (0, 0, 45)),
        ("Cube", "Building_Brick", (0.26, 0.55, -0.1), (0.14, 0.72, 0.14), (0, 0, 0)),
        ("Cube", "Building_Wall", (0.26, 0.82, -0.1), (0.15, 0.06, 0.15), (0, 0, 0)),
        ("Sphere", "Building_Smoke", (0.28, 1.02, -0.1), (0.2, 0.2, 0.2), (0, 0, 0)),
        ("Sphere", "Building_Smoke", (0.38, 1.18, -0.08), (0.14, 0.14, 0.14), (0, 0, 0)),
    ],
}


def template(key, materials):
    parts = [mesh_object(f"Part{i}", mesh, materials + material, pos, scale, euler)
             for i, (mesh, material, pos, scale, euler) in enumerate(MODELS[key])]
    body = {"name": "Body", "id": "body", "rotation": [180, 0, 0], "children": parts}
    return {"name": key,
            "components": [{"type": "SphereObject", "ChildObject": {"ref": "body"}}],
            "children": [body]}


def set_prefabs(path, prefabs):
    asset = json.loads(path.read_text())
    asset["_prefabs"] = prefabs
    path.write_text(json.dumps(asset, indent=2) + "\n")


def main():
    for name, body in MATERIALS.items():
        write_json(ROOT / f"Materials/{name}.json", {"name": name, **body})
    for key in MODELS:
        write_json(ROOT / f"Templates/Buildings/{key}.prefab.json", template(key, "Materials/"))
    for asset in sorted((ROOT / "Balance/Buildings").glob("*.json")):
        key = json.loads(asset.read_text())["_key"]
        set_prefabs(asset, [f"Templates/Buildings/{key}.prefab"] if key in MODELS else [])

    # The fixture's city asset names "Buildings/city.prefab"; its factory names no model.
    write_json(FIXTURE / "Buildings/city.prefab.json", template("city", "Materials/"))
    for name in {material for _, material, *_ in MODELS["city"]}:
        write_json(FIXTURE / f"Materials/{name}.json", {"name": name, **MATERIALS[name]})


if __name__ == "__main__":
    main()
