#!/usr/bin/env python3
# Writes the small fixture planet's countries asset (JSON and binary sidecar) in the planet format.
import json, math, struct, pathlib

def on_globe(lat, lon):
    la, lo = math.radians(lat), math.radians(lon)
    return [round(math.cos(la) * math.cos(lo), 6), round(math.sin(la), 6), round(-math.cos(la) * math.sin(lo), 6)]

COUNTRIES = [
    ("Alpha", "AAA", "R_AAA-2", [0.91, 0.42, 0.36, 1], [("R_AAA-1", "North March", 2, 4, (5, 4, 3)), ("R_AAA-2", "East March", 2, 8, (6, 5, 4))]),
    ("Beta", "BBB", "R_BBB-1", [0.36, 0.66, 0.91, 1], [("R_BBB-1", "Lowland", 8, 4, (2, 2, 2)), ("R_BBB-2", "Highland", 8, 8, (1, 0, 1))]),
    ("Gamma", "CCC", "R_CCC-1", [0.55, 0.82, 0.42, 1], [("R_CCC-1", "Plains", -6, 6, (3, 3, 3))]),
    ("UNDEFINED", "UNDEFINED", "", [0.5, 0.5, 0.5, 1], []),
]
points, indices, out = [], [], []
for name, key, capital, colour, regions in COUNTRIES:
    jregions = []
    for rkey, rname, lat, lon, armies in regions:
        outline = [on_globe(lat + dy, lon + dx) for dx, dy in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        verts = [len(indices) + i for i in range(3)]
        jregions.append({
            "_regionKey": rkey, "_regionName": rname, "_maxBuildingsLevel": 10, "_maxArmiesLevel": 50,
            "_regionVertices": {"offset": len(indices), "count": len(verts)},
            "_outlineVertices": {"offset": len(points), "count": len(outline)},
            "_middlePosition": on_globe(lat, lon),
            "_buildings": [
                {"_key": "city", "_level": 0, "_modelKey": "city", "_transformData": {"Position": on_globe(lat + 0.5, lon), "Rotation": [0, 0, 0], "Scale": [1, 1, 1]}},
                {"_key": "factory", "_level": 0, "_modelKey": "factory", "_transformData": {"Position": on_globe(lat - 0.5, lon), "Rotation": [0, 0, 0], "Scale": [1, 1, 1]}},
            ],
            "_armies": [{"_key": k, "_level": l} for k, l in zip(("infantry", "armor", "aviation"), armies)],
        })
        points += outline
        indices += verts
    middle = jregions[0]["_middlePosition"] if jregions else [0, 0, 0]
    out.append({"_countryName": name, "_countryKey": key, "_capitalKey": capital, "_countryFlag": f"Planets/Fixture/Flags/{key}",
                "_color": colour, "_middlePosition": middle, "_countryRegions": jregions})

here = pathlib.Path(__file__).parent / "Fixture" / "LOD0"
holder = {"type": "Tavrin.Gameplay.Countries.CountryHolder", "formatVersion": 1, "binary": "CountriesData.bin",
          "outlinePointCount": len(points), "vertexIndexCount": len(indices), "_countries": out}
(here / "CountriesData.json").write_text(json.dumps(holder, indent=1) + "\n")
blob = b"GKCD" + struct.pack("<III", 1, len(points), len(indices))
blob += b"".join(struct.pack("<3f", *p) for p in points) + b"".join(struct.pack("<I", i) for i in indices)
(here / "CountriesData.bin").write_bytes(blob)

# Palettes: one row, texel i in the colour of country i (or region i in asset order).
import zlib

def write_png(path, colours):
    raw = b"\x00" + b"".join(bytes(round(c * 255) for c in colour) for colour in colours)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", len(colours), 1, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))

materials = here / "Materials"
materials.mkdir(exist_ok=True)
write_png(materials / "country_palette.png", [c for _, _, _, c, _ in COUNTRIES])
write_png(materials / "regions_palette.png", [c for _, _, _, c, regions in COUNTRIES for _ in regions])
