#pragma once

// Documents converted by LibreOffice for tests: .doc fixtures from .docx packages or
// flat ODT written by the tests, and .doc results converted back to .docx to be read.
// One office run converts many files, with a profile of its own in a temporary folder,
// so nothing the user has open or set up is disturbed.

#include <QString>
#include <QStringList>

namespace officeconversion {

// The office program, or empty when none is installed (the caller skips).
QString officeProgram();

// Converts every source into outDir as `format`: an extension, optionally with the
// filter after a colon ("doc", "doc:MS Word 97", "docx:MS Word 2007 XML"). Sources
// need distinct base names. Returns an empty string, or what went wrong (a result
// that is missing is named).
QString convert(const QStringList& sources, const QString& format, const QString& outDir);

// Where convert() puts a source's result.
QString convertedPath(const QString& source, const QString& extension, const QString& outDir);

// A flat ODT text document: `text` is the inside of office:text; the other parts go
// inside office:font-face-decls, office:styles, office:automatic-styles and
// office:master-styles. Every namespace a text document needs is declared.
struct FlatOdt {
    QString text;
    QString fontFaces;
    QString styles;
    QString automaticStyles;
    QString masterStyles;
};
QByteArray flatOdt(const FlatOdt& document);

} // namespace officeconversion
