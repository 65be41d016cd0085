#!/usr/bin/env python3
"""Writes win.json and lose.json: India is the player's country and a region of Bangladesh next to it is
explored, so an attack on it is shown on the globe. In win.json India's capital has armies enough to
take it; in lose.json one level of each army, too few to take it. The render tests copy one of them to save.json.

    python3 app/tests/data/BattleSave/make_save.py       (from the repository root)
"""
import json
import pathlib

SLOT = "Slot0_"
PLAYER_CAPITAL = "R_IND-3250"
TARGET = "R_BGD-1806"
ARMIES = ["infantry", "armor", "aviation"]


def save(capital_level):
    entries = {
        SLOT + PLAYER_CAPITAL: {"Armies": [{"Key": k, "Level": capital_level} for k in ARMIES],
                                "Buildings": [{"Key": "city", "Level": 2}, {"Key": "factory", "Level": 1}],
                                "CapitalKey": PLAYER_CAPITAL, "CountryKey": "IND", "CountryName": "India",
                                "Explored": True, "RegionKey": PLAYER_CAPITAL},
        SLOT + TARGET: {"Armies": [], "Buildings": [{"Key": "city", "Level": 1}], "CapitalKey": TARGET,
                        "CountryKey": "BGD", "CountryName": "Bangladesh", "Explored": True, "RegionKey": TARGET},
        SLOT + "Earth": [PLAYER_CAPITAL, TARGET],
        SLOT + "Player": {"CountryKey": "IND"},
    }
    lines = [f"    {json.dumps(k)}: {json.dumps(entries[k], separators=(',', ':'), sort_keys=True)}"
             for k in sorted(entries)]
    return '{\n  "format": "globkins-save",\n  "version": 1,\n  "entries": {\n' + ",\n".join(lines) + "\n  }\n}\n"


def main():
    here = pathlib.Path(__file__).parent
    (here / "win.json").write_text(save(50))
    (here / "lose.json").write_text(save(1))


if __name__ == "__main__":
    main()
