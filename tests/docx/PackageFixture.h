#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Tiny packages built in code for the engine's tests.
namespace fixture {

using Entries = QList<QPair<QString, QByteArray>>;

// Writes a zip with these entries in this order, deflated at the default level unless
// levels names another (0: stored).
bool writeZip(const QString& path, const Entries& entries, const QMap<QString, int>& levels = {});
// One entry's bytes, or a null array when it is missing.
QByteArray readEntry(const QString& path, const QString& name);
// The entry names in archive order.
QStringList entryNames(const QString& path);

// How an entry is stored: method, compressed size and CRC, as text for comparing.
QString storageOf(const QString& path, const QString& name);

// A word-processing package. Each text is the inside of its part's root element; a
// part whose text is empty is left out. Header i is header<i>.xml with relationship
// id rIdH<i> (footers: footer<i>.xml, rIdF<i>), for the body's sectPr to reference.
struct Document {
    QString body;
    QString styles;
    QString settings;
    QString fontTable;
    QStringList headers;
    QStringList footers;
};

// The namespace declarations every fixture root carries (w, r, mc, wp, wps, v, o...).
QString namespaces();
Entries entriesOf(const Document& document);
QString write(const QString& folder, const Document& document, const QString& fileName = "fixture.docx");
Document withBody(const QString& body);
QString writeBody(const QString& folder, const QString& body, const QString& fileName = "fixture.docx");

// Body markup: a run of text with optional run properties (the inside of w:rPr), and a
// paragraph of content with an optional paragraph style.
QString run(const QString& text, const QString& properties = {});
QString paragraph(const QString& content, const QString& style = {});

// The parts as they are written, for comparing a saved part with what is expected.
QByteArray documentXml(const QString& body);
QByteArray partXml(const QString& root, const QString& inner);

// A whole file's bytes (empty when it cannot be read), and writing them whole.
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);

// Incompressible bytes, so that a package is as large on disk as asked.
QByteArray noise(qsizetype size);

} // namespace fixture
