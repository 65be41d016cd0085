#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/ from the committed
assets, the test fixtures and the hostile cases the tests hold. Run by hand after those change;
the corpus is committed. Each seed's file name says where it came from."""
import glob
import os
import shutil
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "fuzz", "corpus")
# Seeds above this are left out: the fuzzers mutate small inputs best.
MAX_SEED = 16 * 1024


def read(rel):
    with open(os.path.join(ROOT, rel), "rb") as f:
        return f.read()


def seeds(target, items):
    folder = os.path.join(OUT, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in items:
        if isinstance(data, str):
            data = data.encode("utf-8")
        if len(data) > MAX_SEED:
            continue
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def files(pattern, prefix=""):
    out = []
    for path in sorted(glob.glob(os.path.join(ROOT, pattern), recursive=True)):
        rel = os.path.relpath(path, ROOT)
        out.append((prefix + rel.replace("/", "_"), read(rel)))
    return out


SAVE_HEADER = '{"format": "globkins-save", "version": 1, "entries": %s}'
PREFS_HEADER = '{"format": "globkins-preferences", "version": 1, "entries": %s}'

# From engine/tests/JsonTest.cpp: the hostile and the edge texts of the JSON reader.
JSON_CASES = [
    "1", "-0", "1.0", "1e2", "-0.0", "9223372036854775807", "9223372036854775808", "-9223372036854775809",
    "1e400", "1e-400", '"\\u00e9\\u20AC\\ud83d\\ude00\\/"', '"\\u0000"', '"\\ud83d"', '"\\ude00"',
    '"\\ud83d\\u0041"', '"\\x"', '"\\u12G4"', '"a\nb"', b'"\xc3"', b'"\xc0\xaf"', b'"\xed\xa0\x80"', b'"\xff"',
    '"abc', ' {"b": [1, 2.5, "x", true, false, null, {}], "a": {"n": -7}} ', b"\xef\xbb\xbf{}",
    '{\n  "a": 1,\n  "b": ?\n}', '{"a": 1, "a": 2}', "[" * 64 + "]" * 64, "[" * 65 + "]" * 65,
    '{"d": "2026-12-27T15:56:29.0000000Z", "l": "2026-12-27T16:56:29.1234567+01:00"}',
    '{"f": 1e300, "g": 0.1, "h": 5e-324, "i": -1.7976931348623157e308}',
]

seeds("save_json", [("json-%02d" % i, c) for i, c in enumerate(JSON_CASES)] +
      files("app/tests/data/ExploredSave/save.json"))

seeds("save_file", files("app/tests/data/ExploredSave/save.json") + [
    ("empty", ""),
    ("entries-typed", SAVE_HEADER % '{"i": 1, "f": 1.0, "s": "x", "b": true, "n": null, "l": [1, [2]], '
                                     '"m": {"k": "v"}, "date": "2026-12-27T15:56:29.0000000Z"}'),
    ("newer-version", '{"format": "globkins-save", "version": 2, "entries": {}}'),
    ("version-zero", '{"format": "globkins-save", "version": 0, "entries": {}}'),
    ("version-float", '{"format": "globkins-save", "version": 1.0, "entries": {}}'),
    ("wrong-format", '{"format": "globkins-preferences", "version": 1, "entries": {}}'),
    ("entries-list", SAVE_HEADER % "[]"),
    ("truncated", (SAVE_HEADER % '{"a": [1, 2')[:-1]),
    ("deep-61", SAVE_HEADER % ('{"d": ' + "[" * 61 + "]" * 61 + "}")),
    ("deep-60", SAVE_HEADER % ('{"d": ' + "[" * 60 + "]" * 60 + "}")),
])

seeds("preferences", [
    ("typed", PREFS_HEADER % '{"Music": 0.5, "Sound": 1, "Name": "Player", "Lang": "en"}'),
    ("empty-entries", PREFS_HEADER % "{}"),
    ("int-range", PREFS_HEADER % '{"a": 2147483647, "b": -2147483648, "c": 2147483648}'),
    ("float-range", PREFS_HEADER % '{"a": 3.4028234663852886e38, "b": 3.5e38, "c": 1e-46}'),
    ("nested", PREFS_HEADER % '{"a": [1], "b": {"c": 1}, "d": null, "e": true}'),
    ("newer-version", '{"format": "globkins-preferences", "version": 2, "entries": {}}'),
    ("wrong-format", '{"format": "globkins-save", "version": 1, "entries": {}}'),
    ("garbage", b"\x00\xff{"),
    ("utf8", PREFS_HEADER % '{"\\u00e9": "\\ud83d\\ude00"}'),
])

SCENE_CASES = [
    ("object-list", '{"objects": [{"name": "A", "children": [{"name": "B", "position": [1, 2, 3]}]}]}'),
    ("component", '{"objects": [{"name": "A", "components": [{"type": "Engine.UI.Canvas"}]}]}'),
    ("unknown-type", '{"objects": [{"components": [{"type": "No.Such.Type"}]}]}'),
    ("self-template", '{"objects": [{"name": "A", "children": [{"prefab": "Fuzz/Input"}]}]}'),
    ("bad-fields", '{"objects": [{"name": 3, "layer": 1e300, "scale": "x", "rotation": [1, 2]}]}'),
    ("not-object", '{"objects": [1, "a", null]}'),
    ("ids", '{"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]}'),
]
seeds("scene", SCENE_CASES + files("engine/tests/data/Scenes/*.json") + files("app/tests/scenarios/assets/Scenes/*.json") +
      files("assets/Scenes/Launch.scene.json") + files("assets/Templates/UI/**/*.json") +
      files("world/tests/data/Templates/**/*.json"))

# The countries asset: the JSON, a NUL, then the sidecar.
fixture_json = read("world/tests/data/Planets/Fixture/LOD0/CountriesData.json")
fixture_bin = read("world/tests/data/Planets/Fixture/LOD0/CountriesData.bin")


def sidecar(points, indices, extra=b""):
    return b"GKCD" + struct.pack("<III", 1, points, indices) + extra


TINY = ('{"binary": "CountriesData.bin", "_countries": [{"_countryName": "A", "_countryKey": "AAA", '
        '"_middlePosition": [0, 1, 0], "_countryRegions": [{"_regionKey": "R", "_middlePosition": [0, 1, 0], '
        '"_outlineVertices": {"offset": %s, "count": %s}, "_regionVertices": {"offset": 0, "count": 1}, '
        '"_buildings": [{"_key": "b", "_level": 1}], "_armies": [{"_key": "a"}]}]}]}')
seeds("countries", [
    ("fixture", fixture_json + b"\0" + fixture_bin),
    ("tiny", (TINY % (0, 1)).encode() + b"\0" + sidecar(1, 1, b"\0" * 16)),
    ("negative-offset", (TINY % (-1, 1)).encode() + b"\0" + sidecar(1, 1, b"\0" * 16)),
    ("huge-count", (TINY % (0, 18446744073709551615)).encode() + b"\0" + sidecar(1, 1, b"\0" * 16)),
    ("fraction", (TINY % (0.5, 1)).encode() + b"\0" + sidecar(1, 1, b"\0" * 16)),
    ("huge-header", (TINY % (0, 1)).encode() + b"\0" + sidecar(0xffffffff, 0xffffffff)),
    ("no-sidecar", (TINY % (0, 1)).encode()),
])

GLTF_MIN = ('{"asset": {"version": "2.0"}, "buffers": [{"byteLength": 36, "uri": '
            '"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}], '
            '"bufferViews": [{"buffer": 0, "byteLength": 36}], "accessors": [{"bufferView": 0, '
            '"componentType": 5126, "count": 3, "type": "VEC3"}], "meshes": [{"primitives": [{"attributes": '
            '{"POSITION": 0}}]}]}')
seeds("mesh", files("tests/fixtures/Planets/Fixture/LOD0/Borders/*.glb") + files("engine/tests/data/Meshes/*") +
      [("minimal.gltf", GLTF_MIN),
       ("stride-past-end.gltf", GLTF_MIN.replace('"byteLength": 36}]', '"byteLength": 36, "byteStride": 400}]')),
       ("index-accessor-float.gltf", GLTF_MIN.replace('{"POSITION": 0}}', '{"POSITION": 0}, "indices": 0}'))])

seeds("png", files("world/tests/data/Planets/Fixture/Flags/*.png") +
      files("world/tests/data/Planets/Fixture/LOD0/Materials/*.png") +
      files("world/tests/data/Sprites/**/*.png") + files("engine/tests/data/Images/*.png") + [("truncated.png", read("world/tests/data/Planets/Fixture/Flags/AAA.png")[:60])])

SCRIPT_CASES = [
    ("all-kinds", '[{"at": 1.0, "tap": [270, 480]}, {"at": 2.0, "drag": {"from": [100, 100], "to": [300, 100], '
                  '"seconds": 0.5}}, {"at": 3.0, "pinch": {"center": [270, 480], "from": 200, "to": 100, '
                  '"seconds": 0.3}}, {"at": 0.5, "key": "Escape"}, {"at": 0.6, "wheel": {"at": [270, 480], '
                  '"notches": 1}}, {"at": 0.7, "text": "Hello"}, {"at": 0.8, "expect": {"active": "Canvas", '
                  '"is": true}}]'),
    ("huge-time", '[{"at": 1e300, "tap": [1, 2]}]'),
    ("huge-point", '[{"at": 0, "tap": [1e300, -1e300]}]'),
    ("negative-time", '[{"at": -1, "tap": [1, 2]}]'),
    ("unknown-key", '[{"at": 0, "key": "NoSuchKey"}]'),
    ("expect-kinds", '[{"at": 0, "expect": {"toggle": "Canvas/T", "is": true}}, {"at": 0, "expect": '
                     '{"slider": "Canvas/S", "is": 0.5}}, {"at": 0, "expect": {"text": "Canvas/X", "is": "a"}}, '
                     '{"at": 0, "expect": {"active": "Canvas", "is": "yes"}}, {"at": 0, "expect": 3}]'),
    ("not-list", '{"at": 1}'),
]
seeds("input_script", SCRIPT_CASES + files("app/tests/scenarios/*.json") + files("app/tests/data/ExploredZoomIn.json"))

ARG_CASES = [
    ["--headless", "--seconds", "600", "--scene", "Main", "--data-dir", "/tmp/d", "--seed", "42", "--log",
     "l.txt", "--script", "s.json", "--screenshot", "o.png", "--frame-stats"],
    ["--bogus"], ["--seconds"], ["--seconds", "abc"], ["--seconds", "-1"], ["--seconds", "nan"],
    ["--frames", "1.5"], ["--frames", "-3"], ["--seed", "99999999999"], ["--scene", ""],
    ["--frames", "2", "--seconds", "1"], ["--seed", "0x10"], ["--frames", " 5"], ["--seconds", "+1"],
    ["--seconds", "1e-400"], ["--frames", "9223372036854775808"], ["--help"], ["-h", "--headless"],
]
seeds("command_line", [("args-%02d" % i, "\0".join(a)) for i, a in enumerate(ARG_CASES)])
