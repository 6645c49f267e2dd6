#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

namespace testsupport {

// A small .docx made in code: the body's paragraphs, an optional default header and
// footer, and the settings part's children (protection goes there).
struct DocxFixture {
    QString body;
    QString header;
    QString footer;
    QString settings;

    // False with *error set when the package cannot be written.
    bool write(const QString& path, QString* error) const;
};

// A paragraph with one run of `text` in `font` at `halfPoints`.
QString paragraph(const QString& text, const QString& font, int halfPoints);

// A floating DrawingML text box holding one such paragraph.
QString textBox(const QString& text, const QString& font, int halfPoints);

struct RunFormat {
    QString font; // w:rFonts/@w:ascii
    int halfPoints = 0;
    QString color; // w:color/@w:val
    bool operator==(const RunFormat&) const = default;
};

// The direct formatting of every run with text in one part of a package, by its text.
// Empty when the package or the part cannot be read.
QMap<QString, RunFormat> runFormats(const QString& path, const QString& partName);

// How QCOMPARE prints a RunFormat that differs.
char* toString(const RunFormat& format);

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::RunFormat)
