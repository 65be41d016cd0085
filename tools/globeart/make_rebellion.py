#!/usr/bin/env python3
"""Writes the rebellion effect: three torches in a ring with flickering flames and a rising smoke
puff, stood on the globe by its SphereObject.

    python3 tools/globeart/make_rebellion.py            (from the repository root)

Particles live in world units, so their sizes and speeds are tuned for the main scene's globe (radius 5)
with the effect at the scale the scene gives it; the torches themselves scale with the effect. Also
writes the same template into the world tests' data. Standard library only.
"""
import json
import math
import pathlib

import particles
from particles import vec

OUTPUTS = [pathlib.Path("assets/Templates/Effects/Rebellion.prefab.json"),
           pathlib.Path("world/tests/data/Templates/Effects/Rebellion.prefab.json")]

TORCHES = 3
RING = 0.32          # ring radius, effect units
STICK = (0.07, 0.5, 0.07)
WOOD = [0.36, 0.22, 0.12, 1]
FLAME_HOT = [1.0, 0.78, 0.25, 1.0]
FLAME_COOL = [0.9, 0.18, 0.05, 0.0]
SMOKE = [0.32, 0.3, 0.3, 0.55]
SMOKE_GONE = [0.5, 0.48, 0.47, 0.0]


def emitter(*args):
    return particles.emitter("Rebellion", *args)


def flame(offset):
    # A fast, narrow, short-lived stream reads as a flickering flame; the offsets keep the torches out of step.
    return emitter("Flame", STICK[1] + 0.02, "ParticleAdditive", 16 + 3 * offset, 0.45 + 0.05 * offset, 0.1,
                   0.035, 14, FLAME_HOT, FLAME_COOL, 24)


def torch(i):
    a = 2 * math.pi * i / TORCHES + math.pi / 2
    tilt = (i - 1) * 8  # the torches lean a little, like they are being waved
    return {
        "name": f"Torch{i}",
        "position": vec(RING * math.cos(a), 0, RING * math.sin(a)),
        "rotation": vec(0, 0, tilt),
        "children": [
            {
                "name": "Stick",
                "position": vec(0, STICK[1] / 2, 0),
                "scale": vec(*STICK),
                "components": [
                    {"type": "engine.MeshFilter", "mesh": "Cube"},
                    {"type": "engine.MeshRenderer",
                     "materials": [{"name": "RebellionWood", "shader": "Standard", "colors": {"_Color": WOOD}}]},
                ],
            },
            flame(i),
        ],
    }


def smoke():
    return emitter("Smoke", STICK[1] + 0.15, "Particle", 4, 1.6, 0.07, 0.08, 22, SMOKE, SMOKE_GONE, 12)


def template():
    return {
        "name": "Rebellion",
        "components": [{"type": "SphereObject", "ActiveConditions": [], "ChildObject": {"ref": "unrest"}}],
        "children": [{
            "name": "Unrest",
            "id": "unrest",
            # The surface turn leaves the effect's up pointing into the globe; this half turn stands it up.
            "rotation": vec(180, 0, 0),
            "children": [torch(i) for i in range(TORCHES)] + [smoke()],
        }],
    }


for out in OUTPUTS:
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(json.dumps(template(), indent=2) + "\n")
