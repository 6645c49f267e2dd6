/*
 * Reads a .docx package into a flat list of text runs, each with its effective fonts, sizes and
 * colour. read parses word/document.xml and word/styles.xml. It then walks the body, each header
 * and footer part that a section refers to, and the footnote and endnote parts, appending a Run
 * for every w:r with text. Styles resolves each run's properties in layers: document defaults, the
 * paragraph style chain, the run style chain and the run's own w:rPr. A later layer replaces
 * earlier values one by one. Walk carries the styles, the story fields copied into each run and
 * the output list.
 */
#include "DocxRuns.h"

#include "PackageFixture.h"

#include <QFileInfo>
#include <QMap>
#include <optional>
#include <pugixml.hpp>

namespace docxruns {

namespace {

struct Properties {
    // An unset value means the layer says nothing, so apply keeps the earlier value.
    std::optional<QString> font, fontEastAsian, fontComplex, color;
    std::optional<int> halfPoints, halfPointsComplex;

    // Values set in `over` replace these.
    void apply(const Properties& over)
    {
        // The four text properties share one loop through pointers to members. The two sizes are
        // handled separately because they are ints.
        for (auto [mine, theirs] : {std::pair{&font, &over.font},
                                    {&fontEastAsian, &over.fontEastAsian},
                                    {&fontComplex, &over.fontComplex},
                                    {&color, &over.color}}) {
            if (*theirs) {
                *mine = *theirs;
            }
        }
        if (over.halfPoints) {
            halfPoints = over.halfPoints;
        }
        if (over.halfPointsComplex) {
            halfPointsComplex = over.halfPointsComplex;
        }
    }
};

std::optional<QString> attribute(pugi::xml_node node, const char* name)
{
    const pugi::xml_attribute found = node.attribute(name);
    // An absent attribute gives nullopt, while an empty one gives an empty string. That difference
    // decides whether a layer overrides.
    return found ? std::optional<QString>(QString::fromUtf8(found.value())) : std::nullopt;
}

// LibreOffice names a face with its alternative from the .doc font table as one list
// ("Liberation Serif;Times New Roman"): the face is the first.
std::optional<QString> fontAttribute(pugi::xml_node fonts, const char* name)
{
    const std::optional<QString> value = attribute(fonts, name);
    // Keeps the text before the first semicolon, or the whole value when there is no semicolon.
    return value ? std::optional<QString>(value->section(QLatin1Char(';'), 0, 0)) : std::nullopt;
}

Properties propertiesOf(pugi::xml_node rPr)
{
    Properties properties;
    const pugi::xml_node fonts = rPr.child("w:rFonts");
    properties.font = fontAttribute(fonts, "w:ascii");
    properties.fontEastAsian = fontAttribute(fonts, "w:eastAsia");
    properties.fontComplex = fontAttribute(fonts, "w:cs");
    properties.color = attribute(rPr.child("w:color"), "w:val");
    if (const auto size = attribute(rPr.child("w:sz"), "w:val")) {
        // w:sz is in half-points, so 24 means 12 pt. toInt gives 0 for text that is not a number.
        properties.halfPoints = size->toInt();
    }
    if (const auto size = attribute(rPr.child("w:szCs"), "w:val")) {
        properties.halfPointsComplex = size->toInt();
    }
    return properties;
}

class Styles {
public:
    explicit Styles(const QByteArray& xml)
    {
        // If the styles part does not parse, there are no defaults and no styles, so runs get only
        // their direct properties.
        if (!m_document.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()))) {
            return;
        }
        const pugi::xml_node root = m_document.child("w:styles");
        m_defaults = propertiesOf(root.child("w:docDefaults").child("w:rPrDefault").child("w:rPr"));
        for (pugi::xml_node style : root.children("w:style")) {
            const QString id = QString::fromUtf8(style.attribute("w:styleId").value());
            m_styles.insert(id, style);
            // Paragraphs without a w:pStyle use this style. If several styles claim to be the
            // default, the last one wins.
            if (style.attribute("w:default").as_bool() &&
                QLatin1String(style.attribute("w:type").value()) == "paragraph") {
                m_defaultParagraph = id;
            }
        }
    }

    Properties effective(pugi::xml_node paragraph, pugi::xml_node run) const
    {
        Properties properties = m_defaults;
        const pugi::xml_attribute pStyle = paragraph.child("w:pPr").child("w:pStyle").attribute("w:val");
        properties.apply(chain(pStyle ? QString::fromUtf8(pStyle.value()) : m_defaultParagraph));
        const pugi::xml_attribute rStyle = run.child("w:rPr").child("w:rStyle").attribute("w:val");
        if (rStyle) {
            properties.apply(chain(QString::fromUtf8(rStyle.value())));
        }
        // Direct formatting goes last so that it replaces anything coming from styles.
        properties.apply(propertiesOf(run.child("w:rPr")));
        return properties;
    }

private:
    // A style's run properties over those of the styles it is based on.
    Properties chain(const QString& id) const
    {
        QList<pugi::xml_node> styles;
        // Follows w:basedOn for at most 64 styles, which also ends a loop of styles based on each
        // other. Prepending puts the base first and the named style last.
        for (QString current = id; m_styles.contains(current) && styles.size() < 64;) {
            styles.prepend(m_styles.value(current));
            current = QString::fromUtf8(styles.front().child("w:basedOn").attribute("w:val").value());
        }
        Properties properties;
        for (pugi::xml_node style : styles) {
            // Applying the base first lets a derived style win: a style based on Normal replaces
            // Normal's size with its own.
            properties.apply(propertiesOf(style.child("w:rPr")));
        }
        return properties;
    }

    // The nodes in m_styles point into m_document, which therefore lives as long as the Styles
    // object.
    pugi::xml_document m_document;
    Properties m_defaults;
    QMap<QString, pugi::xml_node> m_styles;
    QString m_defaultParagraph;
};

QString runText(pugi::xml_node run)
{
    QString text;
    // Only text, tabs and breaks add to the text. Other children of a run add nothing.
    for (pugi::xml_node child : run.children()) {
        const QLatin1String name(child.name());
        if (name == "w:t") {
            text += QString::fromUtf8(child.text().get());
        } else if (name == "w:tab") {
            text += QLatin1Char('\t');
        } else if (name == "w:br") {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

struct Walk {
    const Styles& styles;
    // These story fields are copied into each run before the run's own values are set.
    Run story;
    QList<Run>& runs;
};

// Every w:r below node, skipping the fallback copies of drawings and the separator notes.
void collect(pugi::xml_node node, pugi::xml_node paragraph, bool inTextBox, Walk& walk)
{
    for (pugi::xml_node child : node.children()) {
        const QLatin1String name(child.name());
        // Skipping mc:Fallback keeps an alternate copy of a drawing from being counted twice.
        // Notes that carry a w:type attribute are skipped whole.
        if (name == "mc:Fallback" || ((name == "w:footnote" || name == "w:endnote") && child.attribute("w:type"))) {
            continue;
        }
        if (name == "w:r") {
            const QString text = runText(child);
            if (text.isEmpty()) {
                // An empty run is skipped entirely, and its children are not walked.
                continue;
            }
            const Properties properties = walk.styles.effective(paragraph, child);
            Run run = walk.story;
            run.inTextBox = inTextBox;
            run.text = text;
            // A property that no layer sets becomes an empty string or 0.
            run.font = properties.font.value_or(QString());
            run.fontEastAsian = properties.fontEastAsian.value_or(QString());
            run.fontComplex = properties.fontComplex.value_or(QString());
            run.halfPoints = properties.halfPoints.value_or(0);
            run.halfPointsComplex = properties.halfPointsComplex.value_or(0);
            run.color = properties.color.value_or(QString());
            walk.runs.append(run);
        }
        // The walk goes below every child, including a run just read. A w:p becomes the paragraph
        // for everything beneath it. Everything inside w:txbxContent is marked as being in a text
        // box.
        collect(child, name == "w:p" ? child : paragraph, inTextBox || name == "w:txbxContent", walk);
    }
}

// The header and footer parts by target, named by the first section that refers to them.
QMap<QString, QPair<QString, int>> headerParts(const pugi::xml_document& document, const QString& docxPath)
{
    QMap<QString, QString> targets;
    pugi::xml_document relationships;
    // Relationship ids map to part names under word/. If the rels part is unreadable the map stays
    // empty, and no header or footer is read.
    const QByteArray rels = fixture::readEntry(docxPath, QStringLiteral("word/_rels/document.xml.rels"));
    if (relationships.load_buffer(rels.constData(), static_cast<std::size_t>(rels.size()))) {
        for (pugi::xml_node relationship : relationships.child("Relationships").children("Relationship")) {
            targets.insert(QString::fromUtf8(relationship.attribute("Id").value()),
                           QStringLiteral("word/") + QString::fromUtf8(relationship.attribute("Target").value()));
        }
    }
    QMap<QString, QPair<QString, int>> parts;
    int section = 0;
    // Sections are counted in document order. A part keeps the kind (such as "header:default") and
    // the section of the first reference to it.
    for (pugi::xpath_node sectPr : document.select_nodes("//w:sectPr")) {
        for (pugi::xml_node reference : sectPr.node().children()) {
            const QLatin1String name(reference.name());
            if (name != "w:headerReference" && name != "w:footerReference") {
                continue;
            }
            const QString kind = name == "w:headerReference" ? QStringLiteral("header") : QStringLiteral("footer");
            const QString part = targets.value(QString::fromUtf8(reference.attribute("r:id").value()));
            // References whose id has no relationship are dropped.
            if (!part.isEmpty() && !parts.contains(part)) {
                parts.insert(part, {kind + QLatin1Char(':') + QString::fromUtf8(reference.attribute("w:type").value()),
                                    section});
            }
        }
        ++section;
    }
    return parts;
}

bool readPart(const QString& docxPath, const QString& part, const Walk& base, QList<Run>& runs)
{
    const QByteArray xml = fixture::readEntry(docxPath, part);
    // A missing entry gives a null array, which is reported as false.
    if (xml.isNull()) {
        return false;
    }
    pugi::xml_document document;
    if (!document.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()))) {
        return false;
    }
    // runs is the caller's list, so every part appends to the same output.
    Walk walk{base.styles, base.story, runs};
    walk.story.part = part;
    // The walk starts with no paragraph and outside any text box.
    collect(document, pugi::xml_node(), false, walk);
    return true;
}

} // namespace

QList<Run> read(const QString& docxPath, QString* error)
{
    const QByteArray main = fixture::readEntry(docxPath, QStringLiteral("word/document.xml"));
    pugi::xml_document document;
    if (main.isNull() || !document.load_buffer(main.constData(), static_cast<std::size_t>(main.size()))) {
        *error = QStringLiteral("%1 has no readable word/document.xml").arg(QFileInfo(docxPath).fileName());
        return {};
    }
    const Styles styles(fixture::readEntry(docxPath, QStringLiteral("word/styles.xml")));
    QList<Run> runs;
    Run body;
    body.story = QStringLiteral("body");
    Walk walk{styles, body, runs};
    // The body's result is not checked because the same bytes already parsed above.
    readPart(docxPath, QStringLiteral("word/document.xml"), walk, runs);
    const QMap<QString, QPair<QString, int>> parts = headerParts(document, docxPath);
    // Parts are visited in QMap key order, which sorts them by part name and not by section.
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        walk.story.story = part->first;
        walk.story.section = part->second;
        // An unreadable header or footer part drops every run collected so far and returns an
        // empty list along with the error.
        if (!readPart(docxPath, part.key(), walk, runs)) {
            *error = QStringLiteral("%1 does not read").arg(part.key());
            return {};
        }
    }
    // Notes belong to no section, which is marked as -1.
    walk.story.section = -1;
    for (const char* notes : {"footnote", "endnote"}) {
        walk.story.story = QString::fromLatin1(notes);
        // A missing note part is not an error, since the result is ignored.
        readPart(docxPath, QStringLiteral("word/%1s.xml").arg(QLatin1String(notes)), walk, runs);
    }
    return runs;
}

} // namespace docxruns
