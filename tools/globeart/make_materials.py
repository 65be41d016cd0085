#!/usr/bin/env python3
# Writes the globe's materials: the two border materials (lit and flat), the invisible one, the ocean
# and the two outline line materials. Run from the repository root: python3 tools/globeart/make_materials.py
import json, pathlib

LAND = [0.93, 0.89, 0.78, 1]
MATERIALS = {
    "Border": {"shader": "Globkins/Border", "colors": {"_BaseColor": LAND}, "floats": {"_Fade": 1, "_FullLine": 0, "_Lit": 1}},
    "BorderFlat": {"shader": "Globkins/Border", "colors": {"_BaseColor": LAND}, "floats": {"_Fade": 1, "_FullLine": 0, "_Lit": 0}},
    "BorderInvisible": {"shader": "Globkins/Invisible", "floats": {"_Fade": 1, "_FullLine": 0}},
    "Ocean": {"shader": "Standard", "colors": {"_Color": [0.16, 0.45, 0.72, 1]}},
    "RegionLine": {"shader": "Line", "colors": {"_Color": [1, 1, 1, 1]}},
    "CountryLine": {"shader": "Line", "colors": {"_Color": [1, 1, 1, 1]}, "renderQueue": 3010},
}

out = pathlib.Path("assets/Materials")
out.mkdir(parents=True, exist_ok=True)
for name, body in MATERIALS.items():
    (out / f"{name}.json").write_text(json.dumps({"name": name, **body}, indent=2) + "\n")
