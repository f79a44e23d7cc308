"""Makes the small pictures that the decoder tests read and that the picture fuzzers start from.

The results are committed, so that the tests do not depend on the version of the encoders.
Needs Pillow, and jpegtran from libjpeg-turbo-progs.
"""

import random
import shutil
import subprocess
from pathlib import Path

from PIL import Image

HERE = Path(__file__).parent
CORPUS = HERE.parent / "fuzz" / "corpus"


def pattern(mode):
    """10 x 3 pixels, so that rows need padding at every depth. The tests know these formulas."""
    image = Image.new(mode, (10, 3))
    if mode == "P":
        image.putpalette([value for i in range(30) for value in (i % 10 * 25, i // 10 * 100, 7)])
    for y in range(3):
        for x in range(10):
            colour = (x * 25, y * 100, 7)
            value = {"1": (x + y) % 3 == 0, "P": y * 10 + x, "RGB": colour, "RGBA": (*colour, 128)}[mode]
            image.putpixel((x, y), value)
    return image


def photo():
    """Noisy brightness, which needs every coefficient, on colours that are smooth enough to subsample."""
    noise = random.Random(1)
    image = Image.new("YCbCr", (37, 21))
    image.putdata([(noise.randint(40, 215), 80 + 2 * x, 160 - 3 * y) for y in range(21) for x in range(37)])
    return image


def main():
    for mode, bits in {"1": 1, "P": 8, "RGB": 24, "RGBA": 32}.items():
        pattern(mode).save(HERE / f"pattern_{bits}.bmp")
    pattern("RGBA").save(HERE / "pattern.png")

    for name, options in {"444": {"subsampling": 0}, "420": {"subsampling": 2, "optimize": True}}.items():
        photo().save(HERE / f"photo_{name}.jpg", quality=80, **options)
        Image.open(HERE / f"photo_{name}.jpg").save(HERE / f"photo_{name}_decoded.bmp")
    photo().save(HERE / "photo_422.jpg", quality=20, subsampling=1)
    photo().save(HERE / "photo_progressive.jpg", quality=20, progressive=True)
    subprocess.run(["jpegtran", "-restart", "2B", "-outfile", "photo_restarts.jpg", "photo_420.jpg"], cwd=HERE, check=True)

    for name in ("pattern_1.bmp", "pattern_24.bmp"):
        shutil.copy(HERE / name, CORPUS / "bmp")
    for name in ("photo_420.jpg", "photo_restarts.jpg"):
        shutil.copy(HERE / name, CORPUS / "jpeg")


if __name__ == "__main__":
    main()
