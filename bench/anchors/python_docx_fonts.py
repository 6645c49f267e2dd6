#!/usr/bin/python3
"""The job bench/compare gives every tool, done with python-docx (Debian's python3-docx):
font name, size and colour on every run of the body, its tables (nested ones too) and
the headers and footers of every section.

    python_docx_fonts.py --font NAME --size POINTS --color RRGGBB --out FOLDER FILE...

Each result is saved under its file name in FOLDER. Prints nothing; exits 1 when a
document fails.
"""

import argparse
import sys
from pathlib import Path

from docx import Document
from docx.shared import Pt, RGBColor


def paragraphs_of(container):
    """Every paragraph of a body, cell, header or footer, tables included."""
    yield from container.paragraphs
    for table in container.tables:
        for row in table.rows:
            for cell in row.cells:
                yield from paragraphs_of(cell)


def stories(document):
    yield document
    for section in document.sections:
        for part in (section.header, section.footer, section.first_page_header, section.first_page_footer,
                     section.even_page_header, section.even_page_footer):
            # A linked part has no definition of its own; reading it would add one.
            if not part.is_linked_to_previous:
                yield part


def change(path, out, font, size, color):
    document = Document(path)
    for story in stories(document):
        for paragraph in paragraphs_of(story):
            for run in paragraph.runs:
                run.font.name = font
                run.font.size = size
                run.font.color.rgb = color
    document.save(out / Path(path).name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--font", required=True)
    parser.add_argument("--size", type=float, required=True)
    parser.add_argument("--color", required=True)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("files", nargs="+")
    arguments = parser.parse_args()
    failed = 0
    for path in arguments.files:
        try:
            change(path, arguments.out, arguments.font, Pt(arguments.size), RGBColor.from_string(arguments.color))
        except Exception as error:  # one bad document must not end the batch
            print(f"{path}: {error}", file=sys.stderr)
            failed += 1
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
