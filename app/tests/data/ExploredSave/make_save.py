#!/usr/bin/env python3
"""Writes save.json: a game in which a few regions of India and Bangladesh are explored and built up
(cities at level 2, factories at level 1), so their globkins and buildings stand on the globe. India is
the player's country.

    python3 app/tests/data/ExploredSave/make_save.py       (from the repository root)
"""
import json
import pathlib

# country key, country name, capital key, explored regions
COUNTRIES = [
    ("IND", "India", "R_IND-3250", ["R_IND-2444", "R_IND-3261", "R_IND-3253", "R_IND-2441"]),
    ("BGD", "Bangladesh", "R_BGD-1806", ["R_BGD-1806", "R_BGD-3255"]),
]
SLOT = "Slot0_"


def record(country, name, capital, region):
    return {"Armies": [], "Buildings": [{"Key": "city", "Level": 2}, {"Key": "factory", "Level": 1}],
            "CapitalKey": capital, "CountryKey": country, "CountryName": name, "Explored": True,
            "RegionKey": region}


def main():
    entries, keys = {}, []
    for country, name, capital, regions in COUNTRIES:
        for region in regions:
            entries[SLOT + region] = record(country, name, capital, region)
            keys.append(region)
    entries[SLOT + "Earth"] = keys
    # India is the player's country, so the game starts in play rather than in the country choice.
    entries[SLOT + "Player"] = {"CountryKey": "IND"}
    lines = [f"    {json.dumps(k)}: {json.dumps(entries[k], separators=(',', ':'), sort_keys=True)}"
             for k in sorted(entries)]
    text = '{\n  "format": "globkins-save",\n  "version": 1,\n  "entries": {\n' + ",\n".join(lines) + "\n  }\n}\n"
    (pathlib.Path(__file__).parent / "save.json").write_text(text)


if __name__ == "__main__":
    main()
