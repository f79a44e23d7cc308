"""Reads text off a screenshot."""

import io
import os
import re
import subprocess
from collections import namedtuple

from PIL import Image, ImageChops, ImageOps

SCALE = 2  # Tesseract misreads letters as small as the screen's.

Word = namedtuple("Word", "text left top right bottom")

LOOK_ALIKES = str.maketrans("01il|", "oiiii")


def simplified(text):
    """What is left of a text when case, spacing, punctuation and look-alike letters do not count."""
    return re.sub(r"[\W_]", "", text.lower().translate(LOOK_ALIKES))


def renderings(picture):
    """Grey versions with dark ink: the first for light or coloured text, the second for text on a colour."""
    red, green, blue = picture.split()
    yield ImageOps.invert(ImageChops.lighter(red, ImageChops.lighter(green, blue)))
    yield ImageOps.invert(ImageChops.darker(red, ImageChops.darker(green, blue)))


def read_words(grey):
    enlarged = io.BytesIO()
    grey.resize((grey.width * SCALE, grey.height * SCALE), Image.BICUBIC).save(enlarged, "ppm")
    table = subprocess.run(["tesseract", "-", "-", "--psm", "11", "--dpi", "200", "tsv"], input=enlarged.getvalue(),
                           capture_output=True, check=True, env={**os.environ, "OMP_THREAD_LIMIT": "1"}).stdout
    words = []
    for *_, left, top, width, height, _, text in (row.split("\t") for row in table.decode().splitlines()[1:]):
        if text.strip():
            left, top, width, height = (int(number) // SCALE for number in (left, top, width, height))
            words.append(Word(text, left, top, left + width, top + height))
    return words


def read_text(picture):
    return "\n".join(" ".join(word.text for word in read_words(grey)) for grey in renderings(picture))


def find_text(picture, text):
    """The middle of the first word of `text` in the picture, or None."""
    for grey in renderings(picture):
        words = read_words(grey)
        letters = [word for word in words for _ in simplified(word.text)]
        position = "".join(simplified(word.text) for word in words).find(simplified(text))
        if position >= 0:
            word = letters[position]
            return (word.left + word.right) // 2, (word.top + word.bottom) // 2
    return None
