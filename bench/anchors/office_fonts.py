#!/usr/bin/python3
"""The job bench/compare gives every tool, done by LibreOffice Writer driven through its
automation interface (Debian's python3-uno): font name, size and colour on all text of
the body, its tables and the headers and footers of every page style in use.

    office_fonts.py --mode per-document|batch --font NAME --size POINTS --color RRGGBB
                    --out FOLDER FILE...

per-document starts one headless office for each document and ends it afterwards, the
way a Word-driving tool starts Word for each document; batch keeps one office for all.
The office runs with a private profile (-env:UserInstallation) in a temporary folder
and listens on a pipe of its own. Prints one line per document, "path<TAB>seconds",
timed from the office start (per-document) or from loading the document (batch), and
for batch a first line "start<TAB>seconds". Exits 1 when a document fails.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import uno
from com.sun.star.beans import PropertyValue

SOFFICE = shutil.which("soffice") or "/usr/bin/soffice"
# The result is written in the source's own format, as every tool compared does.
EXPORT_FILTERS = {".docx": "MS Word 2007 XML", ".doc": "MS Word 97", ".rtf": "Rich Text Format", ".odt": "writer8"}


def properties(**values):
    result = []
    for name, value in values.items():
        item = PropertyValue()
        item.Name = name
        item.Value = value
        result.append(item)
    return tuple(result)


class Office:
    """One headless office process and the connection to it."""

    def __init__(self, profile):
        self.pipe = f"marrowby_bench_{os.getpid()}_{time.monotonic_ns()}"
        self.process = subprocess.Popen(
            [SOFFICE, f"-env:UserInstallation={Path(profile).as_uri()}", "--headless", "--invisible",
             "--nologo", "--norestore", "--nodefault", "--nolockcheck",
             f"--accept=pipe,name={self.pipe};urp;StarOffice.ComponentContext"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + 120
        while True:
            try:
                context = resolver.resolve(f"uno:pipe,name={self.pipe};urp;StarOffice.ComponentContext")
                break
            except Exception:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.process.kill()
                    raise RuntimeError("the office did not start")
                time.sleep(0.02)
        self.desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)

    def close(self):
        try:
            self.desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the office
        try:
            self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def apply(text, font, size, color):
    """Sets the font on all of one text: a cursor from its start to its end."""
    cursor = text.createTextCursor()
    cursor.gotoStart(False)
    cursor.gotoEnd(True)
    cursor.CharFontName = font
    cursor.CharHeight = size
    cursor.CharColor = color


def header_footer_texts(document):
    styles = document.StyleFamilies.getByName("PageStyles")
    for name in styles.ElementNames:
        style = styles.getByName(name)
        if not style.isInUse():
            continue
        for kind in ("Header", "Footer"):
            if not getattr(style, f"{kind}IsOn"):
                continue
            for variant in ("", "Left", "First"):
                text = getattr(style, f"{kind}Text{variant}", None)
                if text is not None:
                    yield text


def change(desktop, path, out, font, size, color):
    document = desktop.loadComponentFromURL(Path(path).absolute().as_uri(), "_blank", 0, properties(Hidden=True))
    if document is None:
        raise RuntimeError("the office cannot open it")
    try:
        apply(document.Text, font, size, color)
        tables = document.TextTables
        for index in range(tables.Count):
            table = tables.getByIndex(index)
            for cell in table.CellNames:
                apply(table.getCellByName(cell), font, size, color)
        for text in header_footer_texts(document):
            apply(text, font, size, color)
        target = (out / Path(path).name).absolute().as_uri()
        document.storeToURL(target, properties(FilterName=EXPORT_FILTERS[Path(path).suffix.lower()], Overwrite=True))
    finally:
        document.close(True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=("per-document", "batch"), required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--size", type=float, required=True)
    parser.add_argument("--color", required=True)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("files", nargs="+")
    arguments = parser.parse_args()
    job = (arguments.out, arguments.font, arguments.size, int(arguments.color, 16))

    failed = 0
    with tempfile.TemporaryDirectory(prefix="marrowby-bench-office-") as profile:
        # The first start writes the profile; that is set-up, not part of any document.
        Office(profile).close()
        if arguments.mode == "batch":
            started = time.monotonic()
            office = Office(profile)
            print(f"start\t{time.monotonic() - started:.4f}", flush=True)
        for path in arguments.files:
            started = time.monotonic()
            try:
                if arguments.mode == "per-document":
                    office = Office(profile)
                try:
                    change(office.desktop, path, *job)
                finally:
                    if arguments.mode == "per-document":
                        office.close()
            except Exception as error:  # one bad document must not end the batch
                print(f"{path}: {error}", file=sys.stderr)
                failed += 1
                continue
            print(f"{path}\t{time.monotonic() - started:.4f}", flush=True)
        if arguments.mode == "batch":
            office.close()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
