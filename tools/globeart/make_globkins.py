#!/usr/bin/env python3
"""Writes the globkins: body, face and flag materials, the face sprites, the hats, the small and capital
globkin templates and the country pack that gives every capital globkin its start face and hat.

    python3 tools/globeart/make_globkins.py            (from the repository root)

Also writes the tiny fixture flags and templates the world tests load. Standard library only; faces are
drawn from signed distances so the output is the same on every machine.
"""
import hashlib
import json
import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path("assets")
FIXTURE = pathlib.Path("world/tests/data")


def write_png(path, w, h, px):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw += bytes(max(0, min(255, int(round(c * 255)))) for c in px[y * w + x])

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
                     chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def draw(size, shapes):
    """shapes: list of (distance(u, v), rgba), painted in order with anti-aliased edges."""
    px = [(0.0, 0.0, 0.0, 0.0)] * (size * size)
    for j in range(size):
        for i in range(size):
            u, v = (i + 0.5) / size, (j + 0.5) / size
            r, g, b, a = px[j * size + i]
            for d, (cr, cg, cb, ca) in shapes:
                cover = max(0.0, min(1.0, 0.5 - d(u, v) * size))
                k = ca * cover
                r, g, b = r * (1 - k) + cr * k, g * (1 - k) + cg * k, b * (1 - k) + cb * k
                a = k + a * (1 - k)
            px[j * size + i] = (r, g, b, a)
    return px


def circle(cx, cy, r):
    return lambda u, v: math.hypot(u - cx, v - cy) - r


def ellipse(cx, cy, rx, ry):
    return lambda u, v: (math.hypot((u - cx) / rx, (v - cy) / ry) - 1) * min(rx, ry)


def arc(cx, cy, r, w, top):
    """A smile (top False) or a frown (top True): a ring cut to its lower or upper half."""
    def d(u, v):
        ring = abs(math.hypot(u - cx, v - cy) - r) - w
        side = (cy - v) if not top else (v - cy)
        return max(ring, side)
    return d


INK = (0.1, 0.08, 0.12, 1)
WHITE = (1, 1, 1, 1)
CHEEK = (1, 0.45, 0.5, 0.55)


def eyes(y=0.42, r=0.085, shine=True):
    out = [(circle(0.33, y, r), WHITE), (circle(0.67, y, r), WHITE),
           (circle(0.34, y + 0.01, r * 0.55), INK), (circle(0.66, y + 0.01, r * 0.55), INK)]
    if shine:
        out += [(circle(0.36, y - 0.02, r * 0.2), WHITE), (circle(0.68, y - 0.02, r * 0.2), WHITE)]
    return out


FACES = {
    "Happy": eyes() + [(arc(0.5, 0.58, 0.13, 0.022, False), INK), (circle(0.22, 0.6, 0.06), CHEEK),
                       (circle(0.78, 0.6, 0.06), CHEEK)],
    "Grin": eyes() + [(ellipse(0.5, 0.66, 0.16, 0.08), INK), (ellipse(0.5, 0.63, 0.13, 0.035), WHITE)],
    "Surprised": eyes(r=0.1) + [(ellipse(0.5, 0.68, 0.06, 0.08), INK)],
    "Stern": eyes(shine=False) + [(arc(0.5, 0.74, 0.1, 0.02, True), INK),
                                  (lambda u, v: abs(v - 0.3 - (u - 0.33) * 0.3) - 0.02 if 0.22 < u < 0.44 else 1, INK),
                                  (lambda u, v: abs(v - 0.3 + (u - 0.67) * 0.3) - 0.02 if 0.56 < u < 0.78 else 1, INK)],
    "Sleepy": [(lambda u, v: max(abs(v - 0.44) - 0.018, abs(u - 0.33) - 0.08), INK),
               (lambda u, v: max(abs(v - 0.44) - 0.018, abs(u - 0.67) - 0.08), INK),
               (circle(0.5, 0.66, 0.045), INK)],
}


def mesh_object(name, mesh, material, position=(0, 0, 0), scale=(1, 1, 1), euler=(0, 0, 0), children=()):
    obj = {"name": name, "position": list(position), "rotation": list(euler), "scale": list(scale),
           "components": [{"type": "engine.MeshFilter", "mesh": mesh},
                          {"type": "engine.MeshRenderer", "materials": [material]}]}
    if children:
        obj["children"] = list(children)
    return obj


HAT_RED = (0.83, 0.18, 0.2, 1)
HATS = {
    # A crown: a gold band with three balls on top.
    "Crown": ("Hat_Gold", [("Cube", (0, 0.08, 0), (0.55, 0.16, 0.55)), ("Sphere", (0.2, 0.22, 0), (0.12,) * 3),
                           ("Sphere", (-0.2, 0.22, 0), (0.12,) * 3), ("Sphere", (0, 0.24, 0.0), (0.14,) * 3)]),
    "TopHat": ("Hat_Black", [("Cube", (0, 0.02, 0), (0.8, 0.04, 0.8)), ("Cube", (0, 0.27, 0), (0.5, 0.5, 0.5))]),
    "Cap": ("Hat_Red", [("Sphere", (0, 0.02, 0), (0.62, 0.36, 0.62)), ("Cube", (0, 0.0, -0.34), (0.5, 0.03, 0.3))]),
    "Beanie": ("Hat_Blue", [("Sphere", (0, 0.0, 0), (0.6, 0.42, 0.6)), ("Sphere", (0, 0.24, 0), (0.16,) * 3)]),
}

MATERIALS = {
    "GlobkinBody": {"shader": "Standard", "colors": {"_Color": [1, 1, 1, 1]}},
    "GlobkinSkin": {"shader": "Standard", "colors": {"_Color": [0.98, 0.86, 0.7, 1]}},
    "GlobkinFace": {"shader": "Sprite", "colors": {"_Color": [1, 1, 1, 1]}},
    "Hat_Gold": {"shader": "Standard", "colors": {"_Color": [0.96, 0.76, 0.18, 1]}},
    "Hat_Black": {"shader": "Standard", "colors": {"_Color": [0.12, 0.12, 0.14, 1]}},
    "Hat_Red": {"shader": "Standard", "colors": {"_Color": list(HAT_RED)}},
    "Hat_Blue": {"shader": "Standard", "colors": {"_Color": [0.22, 0.4, 0.85, 1]}},
}


def face_object(material):
    # On the sphere's front, tilted up to meet a camera looking down from the south.
    return mesh_object("Face", "Quad", material, position=(0, 0.36, -0.36), scale=(0.62, 0.62, 1), euler=(45, 0, 0))


def body(model):
    return {"name": "Body", "id": "body",
            "components": [{"type": "engine.Animator"}, {"type": "Tavrin.Gameplay.Planet.GlobkinEmote"}],
            "children": [model]}


def globkin(name, model, extra=()):
    return {"name": name,
            "components": [{"type": "SphereObject", "ActiveConditions": [True] * 4, "ChildObject": {"ref": "body"}}],
            "children": [body(model)] + list(extra)}


def capital_template(materials):
    # The body sphere carries the flag; the first mesh renderer found is the body's.
    model = mesh_object("Model", "Sphere", materials + "GlobkinBody", position=(0, 0.5, 0),
                        children=[face_object(materials + "GlobkinFace")])
    return globkin("CapitalGlobkin", model)


def region_template(materials):
    # A small round body holding its owner's flag up as a sprite.
    model = mesh_object("Model", "Sphere", materials + "GlobkinSkin", position=(0, 0.3, 0), scale=(0.6,) * 3)
    flag = {"name": "Flag", "position": [0, 0.95, -0.05], "rotation": [45, 0, 0],
            "components": [{"type": "engine.SpriteRenderer", "size": [0.75, 0.5]}]}
    return globkin("RegionGlobkin", model, [flag])


def hat_template(name, materials):
    material, parts = HATS[name]
    return {"name": name, "children": [mesh_object(f"Part{i}", mesh, materials + material, pos, scale)
                                       for i, (mesh, pos, scale) in enumerate(parts)]}


def write_json(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2) + "\n")


def write_templates(root, materials):
    write_json(root / "Templates/Globkins/CapitalGlobkin.prefab.json", capital_template(materials))
    write_json(root / "Templates/Globkins/RegionGlobkin.prefab.json", region_template(materials))
    for hat in HATS:
        write_json(root / f"Templates/Globkins/Hats/{hat}.prefab.json", hat_template(hat, materials))


def pick(key, salt, n):
    return int(hashlib.sha256((salt + key).encode()).hexdigest(), 16) % n


def main():
    for name, body_ in MATERIALS.items():
        write_json(ROOT / f"Materials/{name}.json", {"name": name, **body_})
    for name, shapes in FACES.items():
        write_png(ROOT / f"Sprites/Globkins/Faces/{name}.png", 64, 64, draw(64, shapes))
    write_templates(ROOT, "Materials/")

    # Every country a face; about half of them a hat, chosen from the key so reruns agree.
    faces, hats = sorted(FACES), sorted(HATS)
    keys = sorted(p.stem for p in (ROOT / "Planets/Earth/Flags").glob("*.png"))
    countries = []
    for key in keys:
        entry = {"Name": key, "Flag": f"Planets/Earth/Flags/{key}",
                 "FaceMaterial": f"Sprites/Globkins/Faces/{faces[pick(key, 'face', len(faces))]}"}
        if pick(key, "hat?", 2) == 0:
            entry["HatPrefab"] = f"Templates/Globkins/Hats/{hats[pick(key, 'hat', len(hats))]}"
        countries.append(entry)
    write_json(ROOT / "Planets/Earth/GenerationCountryPack.json",
               {"type": "Tavrin.Gameplay.Planet.GenerationCountryPack", "Countries": countries})

    # The fixture: flags of plain colours, the same templates over the game's materials.
    for key, colour in (("AAA", (0.9, 0.2, 0.2, 1)), ("BBB", (0.2, 0.4, 0.9, 1)), ("CCC", (0.2, 0.8, 0.3, 1))):
        write_png(FIXTURE / f"Planets/Fixture/Flags/{key}.png", 4, 4, [colour] * 16)
    write_templates(FIXTURE, "Materials/")
    for name in ("GlobkinBody", "GlobkinSkin", "GlobkinFace", "Hat_Gold"):
        write_json(FIXTURE / f"Materials/{name}.json", {"name": name, **MATERIALS[name]})
    write_png(FIXTURE / "Sprites/Globkins/Faces/Happy.png", 8, 8, draw(8, FACES["Happy"]))


if __name__ == "__main__":
    main()
