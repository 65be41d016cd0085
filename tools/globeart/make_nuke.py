#!/usr/bin/env python3
"""Writes the nuke's explosion: a glow, a ground ring, a stem and a mushroom cap of flattened spheres,
with fire and smoke rising from the cap. It removes itself when its one shot is over.

    python3 tools/globeart/make_nuke.py            (from the repository root)

The nuke cutscene clones it without a parent at the struck globkin, so its sizes are world units tuned
for the main scene's globe (radius 5). Standard library only.
"""
import json
import pathlib

import particles
from particles import vec

OUTPUT = pathlib.Path("assets/Templates/Effects/Nuke.prefab.json")

# Seconds the effect lives once shown: it outlasts the cutscene's remaining time on purpose, so the
# cloud is still there when the camera lets go.
LIFETIME = 3.5
FIRE = [1.0, 0.55, 0.12, 1]
CAP = [0.95, 0.42, 0.16, 1]
STEM = [0.72, 0.5, 0.38, 1]
RING = [0.93, 0.86, 0.74, 1]
FLASH = [1.0, 0.93, 0.6, 1]
SMOKE = [0.3, 0.28, 0.27, 0.6]
SMOKE_GONE = [0.45, 0.43, 0.42, 0.0]
FIRE_GONE = [0.85, 0.15, 0.05, 0.0]


def blob(name, position, scale, colour):
    return {
        "name": name,
        "position": vec(*position),
        "scale": vec(*scale),
        "components": [
            {"type": "engine.MeshFilter", "mesh": "Sphere"},
            {"type": "engine.MeshRenderer",
             "materials": [{"name": "Nuke" + name, "shader": "Standard", "colors": {"_Color": colour}}]},
        ],
    }


def emitter(*args):
    return particles.emitter("Nuke", *args)


def template():
    return {
        "name": "Nuke",
        "components": [
            {"type": "AnimationEventDestroy", "DestroyAfter": LIFETIME},
            {"type": "AudioPlayer", "soundType": 1, "onEnableClip": "Sounds/Explosion"},
        ],
        "children": [
            blob("Ring", (0, 0.02, 0), (1.1, 0.06, 1.1), RING),
            blob("Glow", (0, 0.05, 0), (0.7, 0.2, 0.7), FLASH),
            blob("Stem", (0, 0.4, 0), (0.22, 0.85, 0.22), STEM),
            blob("Cap", (0, 0.9, 0), (0.85, 0.42, 0.85), CAP),
            blob("CapTop", (0, 1.05, 0), (0.55, 0.3, 0.55), FIRE),
            emitter("Fire", 0.95, "ParticleAdditive", 30, 0.6, 0.25, 0.05, 60, FIRE, FIRE_GONE, 30),
            emitter("Smoke", 1.1, "Particle", 10, 1.8, 0.15, 0.06, 40, SMOKE, SMOKE_GONE, 24),
        ],
    }


OUTPUT.parent.mkdir(parents=True, exist_ok=True)
OUTPUT.write_text(json.dumps(template(), indent=2) + "\n")
