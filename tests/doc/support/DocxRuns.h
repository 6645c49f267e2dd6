#pragma once

// The character runs of a .docx as LibreOffice wrote it (a .doc result converted to
// .docx), with their effective font, size and colour: document defaults, then the
// paragraph style's chain, the character style's chain and the run's own properties.

#include <QList>
#include <QString>

namespace docxruns {

struct Run {
    // "body", "footnote", "endnote", or "header:TYPE" / "footer:TYPE" with TYPE the
    // reference's type (default, first, even), for the first section referring to it.
    QString story;
    int section = -1; // that section's index (from 0) for headers and footers
    bool inTextBox = false;
    QString part; // "word/document.xml", "word/header1.xml"...
    QString text; // w:t, with w:tab as \t and w:br as \n
    QString font; // w:rFonts/@w:ascii (the first face where LibreOffice lists alternatives)
    QString fontEastAsian;
    QString fontComplex;
    int halfPoints = 0; // w:sz; 0 when nothing sets it
    int halfPointsComplex = 0;
    QString color; // w:color/@w:val (RRGGBB or "auto"); empty when nothing sets it
};

// Every run with text, in document order per part; empty with *error set when the
// package does not read.
QList<Run> read(const QString& docxPath, QString* error);

} // namespace docxruns
