#!/usr/bin/env python3
"""Draws the difficulty pictures of the country list (assets/Sprites/Difficulty.png and .json): one to
four rising bars, green for the easiest to red for the hardest. A country's picture follows its size
against the largest country. Standard library only; the shapes come from draw_sprites.py.

    python3 tools/uiart/draw_difficulty.py [assets folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_sprites import box, hexc, write_sheet  # noqa: E402

COLOURS = ["#40c057", "#fab005", "#fd7e14", "#fa5252"]
FADED = (1, 1, 1, 0.28)


def bars(level):
    def draw(c):
        for i in range(4):
            height = 0.14 + 0.1 * i
            shape = box(0.2 + 0.2 * i, 0.86 - height, 0.07, height, 0.05)
            c.paint(shape, hexc(COLOURS[level]) if i <= level else FADED)
    return draw


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    entries = [(name, bars(i), 0) for i, name in enumerate(["easy", "normal", "hard", "extreme"])]
    write_sheet(root, "Sprites/Difficulty", entries, 4, 64)


if __name__ == "__main__":
    main()
