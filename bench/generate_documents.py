#!/usr/bin/python3
"""Writes the benchmark's input documents, the same bytes on every run.

    generate_documents.py FOLDER

FOLDER/small:  20 documents of about 2-3 pages: one section, a header and a footer.
FOLDER/medium: 10 documents of about 30 pages: three sections, each with its own
               header and footer, tables, and a text box.
FOLDER/large:  one document of about 2,000 pages, built like the medium ones.

Runs carry mixed direct formatting (fonts, sizes 10-14 pt, colours, bold), so every
tool has real work to do. Only the standard library is used; the zip entries have a
fixed date, so the bytes depend on nothing but this script (and zlib).
"""

import random
import sys
import zipfile
from pathlib import Path
from xml.sax.saxutils import escape

WML = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
NAMESPACES = (
    f'xmlns:w="{WML}" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" '
    'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
    'xmlns:v="urn:schemas-microsoft-com:vml" '
    'xmlns:o="urn:schemas-microsoft-com:office:office" '
    'xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" '
    'mc:Ignorable="w14"'
)
DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
DOC_TYPE = "application/vnd.openxmlformats-officedocument.wordprocessingml"

WORDS = (
    "archive ledger margin folio quire binding vellum index chapter section clause annex "
    "statement review council minute record report summary figure table column budget "
    "account revenue estimate forecast schedule notice letter memo draft version copy "
    "the of and to in for with on by from at as is are was were be been this that these "
    "which under over between within without across along during before after upon"
).split()
FONTS = ["Times New Roman", "Calibri", "Cambria", "Georgia", "Verdana"]
SIZES = [20, 22, 22, 22, 24, 24, 28]  # half-points
COLORS = [None, None, None, "1F3864", "C00000", "2E74B5"]

# Paragraphs of about 80 words, in sizes from 10 to 14 pt.
PARAGRAPHS_PER_PAGE = 6


def run(rng, text):
    properties = [f'<w:rFonts w:ascii="{rng.choice(FONTS)}" w:hAnsi="{rng.choice(FONTS)}"/>']
    if rng.random() < 0.15:
        properties.append("<w:b/>")
    color = rng.choice(COLORS)
    if color:
        properties.append(f'<w:color w:val="{color}"/>')
    size = rng.choice(SIZES)
    properties.append(f'<w:sz w:val="{size}"/><w:szCs w:val="{size}"/>')
    return f'<w:r><w:rPr>{"".join(properties)}</w:rPr><w:t xml:space="preserve">{escape(text)}</w:t></w:r>'


def sentence_runs(rng, words):
    text = " ".join(rng.choice(WORDS) for _ in range(words))
    pieces, start = [], 0
    while start < len(text):
        end = min(len(text), start + rng.randint(40, 160))
        pieces.append(text[start:end])
        start = end
    return "".join(run(rng, piece) for piece in pieces)


def paragraph(rng, words=80, properties=""):
    return f"<w:p>{properties}{sentence_runs(rng, words)}</w:p>"


def table(rng, rows=6, columns=4):
    grid = "".join('<w:gridCol w:w="2200"/>' for _ in range(columns))
    body = []
    for _ in range(rows):
        cells = "".join(
            f'<w:tc><w:tcPr><w:tcW w:w="2200" w:type="dxa"/></w:tcPr>{paragraph(rng, rng.randint(3, 12))}</w:tc>'
            for _ in range(columns)
        )
        body.append(f"<w:tr>{cells}</w:tr>")
    return (
        '<w:tbl><w:tblPr><w:tblStyle w:val="TableGrid"/><w:tblW w:w="0" w:type="auto"/></w:tblPr>'
        f'<w:tblGrid>{grid}</w:tblGrid>{"".join(body)}</w:tbl>'
    )


def text_box(rng, shape_id):
    content = paragraph(rng, 20)
    extent = 'cx="2743200" cy="914400"'
    return (
        "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
        '<wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" relativeHeight="1" '
        'behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
        '<wp:positionH relativeFrom="column"><wp:posOffset>0</wp:posOffset></wp:positionH>'
        '<wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>'
        f"<wp:extent {extent}/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
        f'<wp:docPr id="{shape_id}" name="Text Box {shape_id}"/><wp:cNvGraphicFramePr/>'
        '<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">'
        '<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/>'
        f'<a:ext {extent}/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></wps:spPr>'
        f"<wps:txbx><w:txbxContent>{content}</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>"
        "</a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict>"
        '<v:shapetype id="_x0000_t202" coordsize="21600,21600" o:spt="202" path="m,l,21600r21600,l21600,xe"/>'
        f'<v:shape id="Text Box {shape_id}" o:spid="_x0000_s{1024 + shape_id}" type="#_x0000_t202" '
        'style="position:absolute;width:216pt;height:72pt"><v:textbox>'
        f"<w:txbxContent>{content}</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback>"
        "</mc:AlternateContent></w:r></w:p>"
    )


def section_properties(index, last):
    references = (
        f'<w:headerReference w:type="default" r:id="rIdHeader{index}"/>'
        f'<w:footerReference w:type="default" r:id="rIdFooter{index}"/>'
    )
    page = (
        '<w:pgSz w:w="11906" w:h="16838"/>'
        '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/>'
    )
    kind = "" if last else '<w:type w:val="nextPage"/>'
    return f"<w:sectPr>{references}{kind}{page}</w:sectPr>"


def body(rng, pages, sections, tables, text_boxes):
    """`pages` page units in `sections` sections, with tables and text boxes spread evenly."""
    paragraphs = pages * PARAGRAPHS_PER_PAGE - tables * 2  # a 6-row table takes about two paragraphs' room
    blocks = [paragraph(rng) for _ in range(paragraphs)]
    for t in range(tables):
        blocks.insert((t + 1) * len(blocks) // (tables + 1), table(rng))
    for b in range(text_boxes):
        blocks.insert((b + 1) * len(blocks) // (text_boxes + 2), text_box(rng, b + 1))
    out = []
    per_section = len(blocks) // sections
    for s in range(sections):
        part = blocks[s * per_section : (s + 1) * per_section if s < sections - 1 else len(blocks)]
        out.extend(part)
        if s < sections - 1:
            out.append(f"<w:p><w:pPr>{section_properties(s + 1, False)}</w:pPr></w:p>")
    out.append(section_properties(sections, True))
    return "".join(out)


def header_footer(rng, root, label, index):
    text = escape(f"{label} of section {index}: ") + ""
    return (
        f"{DECLARATION}<w:{root} {NAMESPACES}>"
        f'<w:p><w:r><w:rPr><w:rFonts w:ascii="Georgia" w:hAnsi="Georgia"/><w:sz w:val="18"/></w:rPr>'
        f'<w:t xml:space="preserve">{text}</w:t></w:r>{sentence_runs(rng, 8)}</w:p>'
        f"{table(rng, 1, 3) if root == 'hdr' else ''}</w:{root}>"
    )


STYLES = (
    f"{DECLARATION}<w:styles {NAMESPACES}>"
    '<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="Calibri" '
    'w:cs="Times New Roman"/><w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="en-GB"/></w:rPr></w:rPrDefault>'
    '<w:pPrDefault><w:pPr><w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>'
    "</w:docDefaults>"
    '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>'
    '<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/>'
    "<w:uiPriority w:val=\"1\"/><w:semiHidden/></w:style>"
    '<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>'
    '<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/>'
    '<w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/>'
    "</w:tblCellMar></w:tblPr></w:style>"
    '<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/>'
    '<w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/>'
    '<w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/>'
    '<w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/>'
    '<w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/>'
    '<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/>'
    '<w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tblBorders></w:tblPr></w:style>'
    "</w:styles>"
)
SETTINGS = f'{DECLARATION}<w:settings {NAMESPACES}><w:defaultTabStop w:val="720"/></w:settings>'


def package(rng, pages, sections, tables, text_boxes):
    """The entries of one document, in the order Word writes them."""
    types = [
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
        '<Default Extension="xml" ContentType="application/xml"/>',
        f'<Override PartName="/word/document.xml" ContentType="{DOC_TYPE}.document.main+xml"/>',
        f'<Override PartName="/word/styles.xml" ContentType="{DOC_TYPE}.styles+xml"/>',
        f'<Override PartName="/word/settings.xml" ContentType="{DOC_TYPE}.settings+xml"/>',
    ]
    relationships = [
        f'<Relationship Id="rIdStyles" Type="{REL}/styles" Target="styles.xml"/>',
        f'<Relationship Id="rIdSettings" Type="{REL}/settings" Target="settings.xml"/>',
    ]
    parts = []
    for s in range(1, sections + 1):
        for root, kind, label in (("hdr", "header", "Header"), ("ftr", "footer", "Footer")):
            name = f"{kind}{s}.xml"
            types.append(f'<Override PartName="/word/{name}" ContentType="{DOC_TYPE}.{kind}+xml"/>')
            relationships.append(f'<Relationship Id="rId{label}{s}" Type="{REL}/{kind}" Target="{name}"/>')
            parts.append((f"word/{name}", header_footer(rng, root, label, s)))
    document = f"{DECLARATION}<w:document {NAMESPACES}><w:body>{body(rng, pages, sections, tables, text_boxes)}</w:body></w:document>"
    rels = '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    return [
        ("[Content_Types].xml",
         f'{DECLARATION}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">{"".join(types)}</Types>'),
        ("_rels/.rels", f'{DECLARATION}{rels}<Relationship Id="rId1" Type="{REL}/officeDocument" Target="word/document.xml"/></Relationships>'),
        ("word/document.xml", document),
        ("word/_rels/document.xml.rels", f'{DECLARATION}{rels}{"".join(relationships)}</Relationships>'),
        ("word/styles.xml", STYLES),
        ("word/settings.xml", SETTINGS),
    ] + parts


def write(path, entries):
    path.parent.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(path, "w") as archive:
        for name, text in entries:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, text.encode("utf-8"))


SETS = {
    # name: (count, page units, sections, tables, text boxes). LibreOffice lays out a page
    # unit as 1.1 to 1.3 pages: small documents take 3 pages, medium about 33, large about 2,000.
    "small": (20, 2, 1, 1, 0),
    "medium": (10, 25, 3, 6, 1),
    "large": (1, 1755, 3, 260, 3),
}


def main():
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        sys.exit(__doc__)
    folder = Path(sys.argv[1])
    for name, (count, pages, sections, tables, boxes) in SETS.items():
        for i in range(1, count + 1):
            rng = random.Random(f"{name}-{i}")
            write(folder / name / f"{name}-{i:02d}.docx", package(rng, pages, sections, tables, boxes))


if __name__ == "__main__":
    main()
