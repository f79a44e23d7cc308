"""Renders the pictures of pictures.txt, packs them, and writes the headers that name them.

usage: pack_pictures.py PICTURE_FOLDER OUTPUT_FOLDER

OUTPUT_FOLDER gets a header for each section, and in files/ the firmware files, named GUID.EXTENSION:
the package, and each picture that is a file of its own. board/pictures/ reads the package.
"""

import hashlib
import io
import re
import struct
import subprocess
import sys
import uuid
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

from PIL import Image

from pack_strings import write_if_changed

PACKAGE_FILE = "CC5840D2-D8EA-459E-BAF4-349AC710EBBE"
PACKAGE_HEADER = struct.Struct("<4sI")
PACKAGE_ENTRY = struct.Struct("<HHHxxII")
THEME = Path(__file__).parent.parent / "ui/theme.h"
BANNER = "// Generated from resources/pictures. Do not edit.\n"
OPTIONS = {"colour", "back", "edge", "hide", "rotate", "group", "format"}


class PictureError(Exception):
    pass


@dataclass
class Picture:
    key: int | uuid.UUID
    name: str
    svg: str
    size: tuple
    group: tuple
    format: str


def theme_colours():
    named = dict(re.findall(r"Colour k(\w+) = 0x(\w{8});", THEME.read_text()))
    return {"White": "ffffff", "Black": "000000", **named}


def css_colour(text, theme):
    if text == "none":
        return text
    digits = theme.get(text, text)
    if not re.fullmatch(r"([0-9a-fA-F]{2}){3,4}", digits):
        raise PictureError(f"unknown colour {text}")
    alpha, red, green, blue = bytes.fromhex(digits.rjust(8, "f"))
    return f"rgba({red},{green},{blue},{alpha / 255:.3f})"


def styled(svg, options, theme):
    """The drawing with the options of one picture applied."""
    parts = re.search(r"<svg([^>]*)>(.*)</svg>", svg, re.DOTALL)
    view_box = parts and re.search(r'viewBox="([^"]*)"', parts[1])
    if not view_box:
        raise PictureError("the drawing needs an <svg> with a viewBox")
    left, top, width, height = map(float, view_box[1].split())

    rules = [f"svg{{color:{css_colour(options.get('colour', 'White'), theme)}}}"]
    for option, attribute in (("back", "fill"), ("edge", "stroke")):
        if option in options:
            rules.append(f".{option}{{{attribute}:{css_colour(options[option], theme)}}}")
    rules += [f".{name}{{display:none}}" for name in options.get("hide", "").split(",") if name]
    turn = f"rotate({float(options.get('rotate', 0))} {left + width / 2} {top + height / 2})"
    return f'<svg{parts[1]}><style>{"".join(rules)}</style><g transform="{turn}">{parts[2]}</g></svg>'


def parse_picture(fields, folder, theme):
    key, name, drawing, size, *rest = fields
    options = dict(option.split("=") for option in rest)
    if unknown := options.keys() - OPTIONS:
        raise PictureError(f"unknown option {unknown.pop()}")
    if key.isdigit() and not 0 < int(key) <= 0xFFFF:
        raise PictureError("a picture number lies between 1 and 65535")
    width, height = map(int, size.split("x"))
    group, index = map(int, options.get("group", "0:0").split(":"))
    svg = styled((folder / drawing).read_text(), options, theme)
    if options.get("format", "png") not in ("png", "bmp"):
        raise PictureError("the format is png or bmp")
    return Picture(int(key) if key.isdigit() else uuid.UUID(key), name, svg, (width, height), (group, index),
                   options.get("format", "png"))


def read_sections(folder):
    sections, taken, theme = {}, set(), theme_colours()
    section = None
    for number, line in enumerate((folder / "pictures.txt").read_text().splitlines(), 1):
        try:
            if heading := re.fullmatch(r"\[([a-z_]+)\]", line.strip()):
                section = sections.setdefault(heading[1], [])
            elif fields := line.partition("#")[0].split():
                picture = parse_picture(fields, folder, theme)
                if section is None or taken & {picture.key, picture.name}:
                    raise PictureError("a picture needs a section, and an id and a name of its own")
                taken |= {picture.key, picture.name}
                section.append(picture)
        except (PictureError, ValueError, OSError) as error:
            raise PictureError(f"pictures.txt:{number}: {error}") from error
    return sections


def render(picture, cache):
    width, height = picture.size
    png = cache / f"{hashlib.sha256(f'{width}x{height}{picture.svg}'.encode()).hexdigest()}.png"
    if png.exists():
        return png.read_bytes()
    result = subprocess.run(["rsvg-convert", f"--width={width}", f"--height={height}"],
                            input=picture.svg.encode(), capture_output=True, check=False)
    if result.returncode:
        raise PictureError(f"{picture.name}: {result.stderr.decode()}")
    partial = png.with_suffix(f".{picture.name}")
    partial.write_bytes(result.stdout)
    partial.replace(png)
    return result.stdout


def package(rendered):
    """Equal pictures share their bytes."""
    table, data, offsets = b"", b"", {}
    data_start = PACKAGE_HEADER.size + len(rendered) * PACKAGE_ENTRY.size
    for picture, png in rendered:
        if png not in offsets:
            offsets[png] = data_start + len(data)
            data += png
        table += PACKAGE_ENTRY.pack(picture.key, *picture.group, offsets[png], len(png))
    return PACKAGE_HEADER.pack(b"PICS", len(rendered)) + table + data


def declaration(picture):
    if isinstance(picture.key, int):
        return f"inline constexpr ui::Picture k{picture.name}{{{picture.key}}};\n"
    return (f'inline constexpr EFI_GUID k{picture.name}File = "{str(picture.key).upper()}"_guid;\n'
            f"inline constexpr ui::Picture k{picture.name}{{k{picture.name}File}};\n")


def to_bmp(png):
    """256 colours on black, for the POST screens, which know neither PNG nor transparency."""
    picture = Image.open(io.BytesIO(png)).convert("RGBA")
    flat = Image.alpha_composite(Image.new("RGBA", picture.size, "black"), picture).convert("RGB")
    bmp = io.BytesIO()
    flat.quantize(dither=Image.Dither.NONE).save(bmp, "BMP")
    return bmp.getvalue()


def write_files(folder, rendered):
    for stale in folder.iterdir():
        stale.unlink()
    numbered = [(picture, png) for picture, png in rendered if isinstance(picture.key, int)]
    (folder / f"{PACKAGE_FILE}.bin").write_bytes(package(numbered))
    for picture, png in rendered:
        if isinstance(picture.key, uuid.UUID):
            content = to_bmp(png) if picture.format == "bmp" else png
            (folder / f"{str(picture.key).upper()}.{picture.format}").write_bytes(content)


def main(source, output):
    sections = read_sections(source)
    for folder in ("cache", "files"):
        (output / folder).mkdir(parents=True, exist_ok=True)
    for name, pictures in sections.items():
        write_if_changed(output / f"{name}.h",
                         f'{BANNER}#pragma once\n\n#include "ui/images/picture.h"\n\nnamespace pictures {{\n'
                         f'{"".join(map(declaration, pictures))}}}  // namespace pictures\n')

    pictures = [picture for section in sections.values() for picture in section]
    with ThreadPoolExecutor() as pool:
        pngs = pool.map(lambda picture: render(picture, output / "cache"), pictures)
        write_files(output / "files", list(zip(pictures, pngs)))


if __name__ == "__main__":
    try:
        main(*map(Path, sys.argv[1:]))
    except PictureError as error:
        sys.exit(f"error: {error}")
