#!/usr/bin/env python3
"""Lists every stream of compound files as an independent reader sees them.

For each file given: one line "== PATH", then one line per stream
"STREAM-PATH<TAB>SIZE<TAB>SHA256" (storages joined with '/'), or one line
"!! DESCRIPTION" when the file does not read. Exits 3 when olefile is missing.
Strict: defects olefile calls incorrect (not only fatal ones) fail the file.
"""
import hashlib
import sys

try:
    import olefile
except ImportError:
    print("python3-olefile is not installed", file=sys.stderr)
    sys.exit(3)


def list_streams(path):
    lines = []
    with olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT) as ole:
        for entry in ole.listdir(streams=True, storages=False):
            data = ole.openstream(entry).read()
            lines.append("%s\t%d\t%s" % ("/".join(entry), len(data), hashlib.sha256(data).hexdigest()))
    return lines


out = sys.stdout.buffer
for path in sys.argv[1:]:
    out.write(("== %s\n" % path).encode("utf-8", "surrogateescape"))
    try:
        lines = list_streams(path)
    except Exception as error:  # any defect is a finding for the caller
        lines = ["!! %s" % str(error).replace("\n", " ")]
    for line in lines:
        out.write((line + "\n").encode("utf-8", "surrogateescape"))
