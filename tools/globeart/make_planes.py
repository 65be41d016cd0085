#!/usr/bin/env python3
"""Writes the plane and the gift box that carry collectables over the globe, their materials and the
collectable data assets that name them.

    python3 tools/globeart/make_planes.py            (from the repository root)

Source and licence: drawn here from the engine's built-in meshes (boxes and spheres) with flat colours;
nothing is taken from outside, and the output is the project's own work under the project's licence.

Both templates stand at the globe's centre with their model as the first child, one unit out. A plane's
root is turned so that turning it about its up carries the model along its flight: the model's nose is
its +x, +z points away from the globe, the wings lie along y. The model carries the hit area (a sphere
collider) and a CollectablePointer to the root's Collectable.
"""
from make_globkins import ROOT, mesh_object, write_json

MATERIALS = {
    "Plane_Body": {"shader": "Standard", "colors": {"_Color": [0.96, 0.96, 0.98, 1]}},
    "Plane_Wing": {"shader": "Standard", "colors": {"_Color": [0.88, 0.22, 0.2, 1]}},
    "Plane_Glass": {"shader": "Standard", "colors": {"_Color": [0.3, 0.56, 0.9, 1]}},
    "Gift_Box": {"shader": "Standard", "colors": {"_Color": [0.98, 0.78, 0.16, 1]}},
    "Gift_Ribbon": {"shader": "Standard", "colors": {"_Color": [0.86, 0.18, 0.36, 1]}},
}

# Parts: (mesh, material, position, scale, euler), about two units long.
PLANE = [
    ("Cube", "Plane_Body", (0, 0, 0), (2.0, 0.36, 0.36), (0, 0, 0)),
    ("Sphere", "Plane_Body", (1.0, 0, 0), (0.4, 0.36, 0.36), (0, 0, 0)),
    ("Sphere", "Plane_Glass", (0.62, 0, 0.14), (0.36, 0.22, 0.2), (0, 0, 0)),
    ("Cube", "Plane_Wing", (0.1, 0, 0), (0.5, 2.2, 0.08), (0, 0, 0)),
    ("Cube", "Plane_Wing", (-0.9, 0, 0.04), (0.3, 0.9, 0.06), (0, 0, 0)),
    ("Cube", "Plane_Wing", (-0.9, 0, 0.3), (0.32, 0.06, 0.5), (0, 0, 0)),
]

GIFT = [
    ("Cube", "Gift_Box", (0, 0, 0.5), (1, 1, 1), (0, 0, 0)),
    ("Cube", "Gift_Ribbon", (0, 0, 0.5), (1.04, 0.2, 1.04), (0, 0, 0)),
    ("Cube", "Gift_Ribbon", (0, 0, 0.5), (0.2, 1.04, 1.04), (0, 0, 0)),
    ("Sphere", "Gift_Ribbon", (0, 0.14, 1.08), (0.3, 0.3, 0.24), (0, 0, 0)),
    ("Sphere", "Gift_Ribbon", (0, -0.14, 1.08), (0.3, 0.3, 0.24), (0, 0, 0)),
]


def template(name, parts, altitude, size, radius):
    model = {
        "name": "Model",
        "position": [0, 0, altitude],
        "scale": [size, size, size],
        "components": [
            {"type": "engine.SphereCollider", "radius": radius},
            {"type": "Tavrin.Gameplay.Interactables.CollectablePointer", "_collectablePointer": {"ref": "root"}},
        ],
        "children": [mesh_object(f"Part{i}", mesh, f"Materials/{material}", pos, scale, euler)
                     for i, (mesh, material, pos, scale, euler) in enumerate(parts)],
    }
    return {"name": name, "id": "root",
            "components": [{"type": "Tavrin.Gameplay.Interactables.Collectable", "ActiveConditions": []},
                           {"type": "Tavrin.Gameplay.Interactables.CollectableDestroy", "_destroyFX": ""}],
            "children": [model]}


def main():
    for name, body in MATERIALS.items():
        write_json(ROOT / f"Materials/{name}.json", {"name": name, **body})
    # In planet units (the globe's radius is 1): a plane flies well above the globkins, the box sits on
    # the ground.
    write_json(ROOT / "Templates/Collectables/Plane.prefab.json", template("Plane", PLANE, 1.1, 0.06, 1.4))
    write_json(ROOT / "Templates/Collectables/Gift.prefab.json", template("Gift", GIFT, 1.0, 0.05, 1.0))
    write_json(ROOT / "Collectables/Plane.json",
               {"type": "Tavrin.Gameplay.Interactables.CollectableData",
                "_objectPrefab": "Templates/Collectables/Plane", "_resources": [{"resourceType": 0, "value": 50}],
                "_resourceMultiplier": [1, 2], "_softMultiplier": 0.1})
    write_json(ROOT / "Collectables/Gift.json",
               {"type": "Tavrin.Gameplay.Interactables.CollectableData",
                "_objectPrefab": "Templates/Collectables/Gift", "_resources": [{"resourceType": 0, "value": 20}],
                "_resourceMultiplier": [1, 1.5], "_softMultiplier": 0.05})


if __name__ == "__main__":
    main()
