"""Reads the string catalogues in resources/strings."""

import re
from dataclasses import dataclass
from pathlib import Path

REFERENCE_LANGUAGE = "en-US"

SECTION = re.compile(r"\[(\w+)\]( \d+-\d+)?")
ENTRY = re.compile(r'(\d+) +(\w+) +"(.*)"( +untranslated)?')
ESCAPE = re.compile(r"\\(x[0-9A-Fa-f]{4}|.)")
CONVERSION = re.compile(r"%(?:0?(?:\d+|\*)?l?[sSacgGrdixX]|%)")
SIMPLE_ESCAPES = {"r": "\r", "n": "\n", "t": "\t", '"': '"', "\\": "\\"}


class CatalogueError(Exception):
    pass


@dataclass
class Entry:
    id: int
    name: str
    text: str
    section: str
    untranslated: bool


def unescape(text):
    def replace(match):
        code = match[1]
        return chr(int(code[1:], 16)) if len(code) > 1 else SIMPLE_ESCAPES[code]

    return ESCAPE.sub(replace, text)


def read(path):
    """Returns a catalogue's entries by id, and the names of its sections."""
    entries, names, sections = {}, set(), ["language"]
    for number, line in enumerate(Path(path).read_text(encoding="utf-8").splitlines(), 1):
        line, place = line.strip(), f"{path}:{number}"
        if not line or line.startswith("#"):
            continue
        if match := SECTION.fullmatch(line):
            sections.append(match[1])
            continue
        if not (match := ENTRY.fullmatch(line)):
            raise CatalogueError(f'{place}: expected: id NAME "text"')
        try:
            entry = Entry(int(match[1]), match[2], unescape(match[3]), sections[-1], bool(match[4]))
        except KeyError as error:
            raise CatalogueError(f"{place}: unknown escape {error}") from None
        if entry.id in entries:
            raise CatalogueError(f"{place}: id {entry.id} is already {entries[entry.id].name}")
        if entry.name in names:
            raise CatalogueError(f"{place}: {entry.name} is defined twice")
        entries[entry.id] = entry
        names.add(entry.name)
    return entries, sections


def translation_faults(reference, translation):
    """Yields what is wrong with a translation's entries."""
    for entry in translation.values():
        original = reference.get(entry.id)
        if not original or original.name != entry.name or original.untranslated:
            yield f"{entry.id} {entry.name} is not a string to translate"
        elif CONVERSION.findall(entry.text) != CONVERSION.findall(original.text):
            yield f"{entry.name} does not keep its format arguments"
    for entry in reference.values():
        if not entry.untranslated and entry.id not in translation:
            yield f"{entry.name} is missing"


def read_languages(folder):
    """Returns the entries of each language, the reference language first, and the names of the sections."""
    reference, sections = read(folder / f"{REFERENCE_LANGUAGE}.txt")
    languages = {REFERENCE_LANGUAGE: reference}
    for path in sorted(folder.glob("*.txt")):
        if path.stem != REFERENCE_LANGUAGE:
            languages[path.stem], _ = read(path)
            if faults := list(translation_faults(reference, languages[path.stem])):
                raise CatalogueError(f"{path}: " + "; ".join(faults))
    return languages, sections
