#!/usr/bin/python3
"""Cuts the user interface's TrueType font down to the characters that the firmware can show."""

import argparse
import logging
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# Always present, because device names, file names and other drivers' forms may use them.
LATIN = [*range(0x20, 0x7F), *range(0xA0, 0x180)]
CYRILLIC = range(0x400, 0x460)
PUNCTUATION = range(0x2010, 0x2027)
ARROWS = range(0x2190, 0x2196)
SYMBOLS = map(ord, "€℃™Ωμ■□▲▶▼◀○●")
BASE_CHARACTERS = {*LATIN, *CYRILLIC, *PUNCTUATION, *ARROWS, *SYMBOLS}
CONTROLS = range(0x20)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", type=Path)
    parser.add_argument("texts", nargs="*", type=Path, help="UTF-8 files whose characters are kept too")
    arguments = parser.parse_args()

    wanted = BASE_CHARACTERS.union(*(map(ord, path.read_text(encoding="utf-8")) for path in arguments.texts))

    logging.getLogger("fontTools").setLevel(logging.ERROR)
    font = TTFont(SOURCE_FONT, fontNumber=0, recalcTimestamp=False)
    if missing := wanted - BASE_CHARACTERS - font.getBestCmap().keys() - set(CONTROLS):
        sys.exit(f"error: the font has no glyph for: {' '.join(map(chr, sorted(missing)))}")
    subsetter = subset.Subsetter(subset.Options(layout_features=[], notdef_outline=True))
    subsetter.populate(unicodes=wanted)
    subsetter.subset(font)
    arguments.output.parent.mkdir(parents=True, exist_ok=True)
    font.save(arguments.output)


if __name__ == "__main__":
    main()
