#include "engine/office/DocumentContents.h"

#include "engine/office/DocumentParts.h"

#include <algorithm>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextEmbeddedObjectsSupplier.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <cstdlib>
#include <map>
#include <rtl/ustrbuf.hxx>
#include <set>
#include <sstream>

namespace office {

namespace {

using css::beans::XPropertySet;
using css::container::XIndexAccess;

bool isSpace(sal_Unicode c)
{
    // Paragraph and line breaks as Writer returns them, tabs, and no-break spaces.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x00A0 || c == 0x2028 || c == 0x2029;
}

std::string wordsOf(const OUString& text)
{
    rtl::OUStringBuffer buffer(text.getLength());
    bool pendingSpace = false;
    for (sal_Int32 i = 0; i < text.getLength(); ++i) {
        const sal_Unicode c = text[i];
        if (isSpace(c)) {
            pendingSpace = buffer.getLength() > 0;
            continue;
        }
        if (pendingSpace) {
            buffer.append(' ');
            pendingSpace = false;
        }
        buffer.append(c);
    }
    return fromUno(buffer.makeStringAndClear());
}

// Fields whose result the layout computes: a document read without a layout and the
// same document stored after one show different numbers in them.
bool isLayoutField(const Reference<css::lang::XServiceInfo>& field)
{
    static const char* const services[] = {
        "com.sun.star.text.textfield.PageNumber",         "com.sun.star.text.textfield.PageCount",
        "com.sun.star.text.textfield.WordCount",          "com.sun.star.text.textfield.CharacterCount",
        "com.sun.star.text.textfield.ParagraphCount",     "com.sun.star.text.textfield.TableCount",
        "com.sun.star.text.textfield.GraphicObjectCount", "com.sun.star.text.textfield.EmbeddedObjectCount"};
    return field.is() && std::ranges::any_of(services, [&](const char* service) {
               return field->supportsService(OUString::createFromAscii(service));
           });
}

// The texts (body, cells, headers, frames) that hold a field of layout, as the office's
// own objects: compared by identity.
using TextsWithLayoutFields = std::set<Reference<css::uno::XInterface>>;

TextsWithLayoutFields textsWithLayoutFields(const Reference<css::lang::XComponent>& document)
{
    TextsWithLayoutFields texts;
    const Reference<css::text::XTextFieldsSupplier> supplier(document, UNO_QUERY);
    if (!supplier.is()) {
        return texts;
    }
    const Reference<css::container::XEnumeration> fields = supplier->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
        const Reference<css::text::XTextContent> field(fields->nextElement(), UNO_QUERY);
        if (isLayoutField(Reference<css::lang::XServiceInfo>(field, UNO_QUERY))) {
            const Reference<css::text::XTextRange> anchor = field->getAnchor();
            texts.insert(Reference<css::uno::XInterface>(anchor->getText(), UNO_QUERY));
        }
    }
    return texts;
}

void appendWithoutLayoutFields(const Reference<css::text::XText>& text, rtl::OUStringBuffer& out);

void appendParagraph(const Reference<css::container::XEnumerationAccess>& paragraph, rtl::OUStringBuffer& out)
{
    const Reference<css::container::XEnumeration> portions = paragraph->createEnumeration();
    while (portions->hasMoreElements()) {
        const Reference<XPropertySet> portion(portions->nextElement(), UNO_QUERY);
        if (propertyOr<OUString>(portion, "TextPortionType", {}) == "TextField" &&
            isLayoutField(propertyOr<Reference<css::lang::XServiceInfo>>(portion, "TextField", {}))) {
            continue;
        }
        out.append(Reference<css::text::XTextRange>(portion, UNO_QUERY_THROW)->getString());
    }
    out.append('\n');
}

// The text with the results of layout's fields left out, table by table and paragraph
// by paragraph: slower than asking for the whole text, so only where such fields are.
void appendWithoutLayoutFields(const Reference<css::text::XText>& text, rtl::OUStringBuffer& out)
{
    const Reference<css::container::XEnumeration> elements =
        Reference<css::container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration();
    while (elements->hasMoreElements()) {
        const Any element = elements->nextElement();
        if (const Reference<css::text::XTextTable> table(element, UNO_QUERY); table.is()) {
            for (const OUString& name : table->getCellNames()) {
                appendWithoutLayoutFields(Reference<css::text::XText>(table->getCellByName(name), UNO_QUERY_THROW),
                                          out);
            }
        } else if (const Reference<css::container::XEnumerationAccess> paragraph(element, UNO_QUERY); paragraph.is()) {
            appendParagraph(paragraph, out);
        }
    }
}

class Reader {
public:
    explicit Reader(const Reference<css::lang::XComponent>& document) : m_layoutFields(textsWithLayoutFields(document))
    {
    }

    // `body`: where a field lies in no text of another story, it lies in a cell of the
    // body's tables, which are texts of their own.
    std::string words(const Reference<css::text::XText>& text, bool body = false)
    {
        if (!text.is()) {
            return {};
        }
        const Reference<css::uno::XInterface> identity(text, UNO_QUERY);
        m_otherTexts.insert(identity);
        const bool fields =
            m_layoutFields.contains(identity) ||
            (body && std::ranges::any_of(m_layoutFields, [&](const auto& t) { return !m_otherTexts.contains(t); }));
        try {
            if (!fields) {
                return wordsOf(text->getString());
            }
        } catch (const css::uno::RuntimeException&) {
            // A header or footer switched on with no text at all (Word 2003 XML).
            return {};
        }
        rtl::OUStringBuffer buffer;
        appendWithoutLayoutFields(text, buffer);
        return wordsOf(buffer.makeStringAndClear());
    }

private:
    TextsWithLayoutFields m_layoutFields;
    std::set<Reference<css::uno::XInterface>> m_otherTexts; // read so far, the body's aside
};

sal_Int32 countOf(const Reference<XIndexAccess>& items)
{
    return items.is() ? items->getCount() : 0;
}

std::vector<std::string> headersAndFooters(const Reference<css::lang::XComponent>& document, Reader& reader)
{
    // Distinct texts: a format may share one header between left and right pages, or
    // give each page style its own copy of it.
    std::set<std::string> distinct;
    for (const bool footers : {false, true}) {
        for (const auto& text : headerFooterTexts(document, footers)) {
            if (std::string words = reader.words(text); !words.empty()) {
                distinct.insert(std::move(words));
            }
        }
    }
    return {distinct.begin(), distinct.end()};
}

// Text frames, text boxes and drawing shapes with text (sorted: their order on the page
// may change), and the sizes of the pictures among them.
void readShapes(const Reference<css::lang::XComponent>& document, Reader& reader, DocumentContents& contents)
{
    const Reference<XIndexAccess> shapes = drawPage(document);
    for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
        const Any shape = shapes->getByIndex(i);
        if (isPicture(shape)) {
            const css::awt::Size size = Reference<css::drawing::XShape>(shape, UNO_QUERY_THROW)->getSize();
            contents.pictures.push_back({size.Width, size.Height});
        } else if (std::string words = reader.words(objectText(shape)); !words.empty()) {
            contents.shapes.push_back(std::move(words));
        }
    }
    std::ranges::sort(contents.shapes);
    std::ranges::sort(contents.pictures);
}

void appendNotes(const Reference<XIndexAccess>& notes, Reader& reader, std::vector<std::string>& texts)
{
    for (sal_Int32 i = 0; notes.is() && i < notes->getCount(); ++i) {
        texts.push_back(reader.words(Reference<css::text::XText>(notes->getByIndex(i), UNO_QUERY)));
    }
}

std::vector<std::string> comments(const Reference<css::lang::XComponent>& document)
{
    std::vector<std::string> texts;
    const Reference<css::text::XTextFieldsSupplier> supplier(document, UNO_QUERY);
    if (!supplier.is()) {
        return texts;
    }
    const Reference<css::container::XEnumeration> fields = supplier->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
        const Any field = fields->nextElement();
        const Reference<css::lang::XServiceInfo> info(field, UNO_QUERY);
        if (info.is() && info->supportsService("com.sun.star.text.textfield.Annotation")) {
            const Reference<XPropertySet> comment(field, UNO_QUERY);
            texts.push_back(wordsOf(propertyOr<OUString>(comment, "Author", {})) + ": " +
                            wordsOf(propertyOr<OUString>(comment, "Content", {})));
        }
    }
    std::ranges::sort(texts);
    return texts;
}

// Embedded objects (formulas, charts, packages of other programs) by their class id.
std::vector<std::string> embeddedObjects(const Reference<css::lang::XComponent>& document)
{
    std::vector<std::string> kinds;
    const Reference<css::text::XTextEmbeddedObjectsSupplier> supplier(document, UNO_QUERY);
    if (!supplier.is()) {
        return kinds;
    }
    const Reference<css::container::XNameAccess> objects = supplier->getEmbeddedObjects();
    for (const OUString& name : objects->getElementNames()) {
        const Reference<XPropertySet> object(objects->getByName(name), UNO_QUERY);
        kinds.push_back(fromUno(propertyOr<OUString>(object, "CLSID", {}).toAsciiUpperCase()));
    }
    std::ranges::sort(kinds);
    return kinds;
}

// The page styles the body's paragraphs and tables start, in order (the first one's
// is the default where it names none), as their formats. Read from the text, not the
// layout, which a document loaded without a window does not have.
std::vector<Extent> pageFormats(const Reference<css::lang::XComponent>& document)
{
    const Reference<css::style::XStyleFamiliesSupplier> families(document, UNO_QUERY_THROW);
    const Reference<css::container::XNameAccess> pageStyles(families->getStyleFamilies()->getByName("PageStyles"),
                                                            UNO_QUERY_THROW);
    std::map<OUString, Extent> formats;
    const auto formatOf = [&](const OUString& name) {
        if (auto known = formats.find(name); known != formats.end()) {
            return known->second;
        }
        Extent extent;
        if (pageStyles->hasByName(name)) {
            const Reference<XPropertySet> style(pageStyles->getByName(name), UNO_QUERY);
            extent = {propertyOr<sal_Int32>(style, "Width", 0), propertyOr<sal_Int32>(style, "Height", 0)};
        }
        return formats[name] = extent;
    };
    std::vector<Extent> pages;
    const Reference<css::container::XEnumeration> elements =
        Reference<css::container::XEnumerationAccess>(
            Reference<css::text::XTextDocument>(document, UNO_QUERY_THROW)->getText(), UNO_QUERY_THROW)
            ->createEnumeration();
    bool first = true;
    while (elements->hasMoreElements()) {
        OUString name =
            propertyOr<OUString>(Reference<XPropertySet>(elements->nextElement(), UNO_QUERY), "PageDescName", {});
        if (name.isEmpty() && first) {
            name = "Standard";
        }
        first = false;
        if (name.isEmpty()) {
            continue;
        }
        if (const Extent format = formatOf(name); pages.empty() || pages.back() != format) {
            pages.push_back(format);
        }
    }
    return pages;
}

// Sizes as two formats write them (twips, EMUs, hundredths of a millimetre) round
// differently; a lost size is far off.
bool near(sal_Int32 a, sal_Int32 b)
{
    return std::abs(a - b) <= std::max(50, std::max(std::abs(a), std::abs(b)) / 20);
}

bool sameExtents(const std::vector<Extent>& a, const std::vector<Extent>& b)
{
    return std::ranges::equal(
        a, b, [](const Extent& x, const Extent& y) { return near(x.width, y.width) && near(x.height, y.height); });
}

// Every word of the body and of the frames, in no order: where the office itself moves
// text between them (the frames of a Word document become part of the body) nothing is
// lost.
std::multiset<std::string> wordsOfBodyAndShapes(const DocumentContents& contents)
{
    std::multiset<std::string> all;
    const auto add = [&](const std::string& text) {
        std::istringstream stream(text);
        for (std::string word; stream >> word;) {
            all.insert(word);
        }
    };
    add(contents.body);
    for (const auto& shape : contents.shapes) {
        add(shape);
    }
    return all;
}

std::vector<std::string> withoutAuthors(std::vector<std::string> comments)
{
    for (auto& comment : comments) {
        comment.erase(0, comment.find(": ") + 2);
    }
    std::ranges::sort(comments);
    return comments;
}

// The office's formula editor.
constexpr std::string_view formulaClass = "078B7ABA-54FC-457F-8551-6147E776A997";

long formulas(const std::vector<std::string>& objects)
{
    return std::ranges::count(objects, std::string(formulaClass));
}

} // namespace

DocumentContents readContents(const Reference<css::lang::XComponent>& document)
{
    Reader reader(document);
    DocumentContents contents;
    contents.headersAndFooters = headersAndFooters(document, reader);
    readShapes(document, reader, contents);
    if (const Reference<css::text::XFootnotesSupplier> footnotes(document, UNO_QUERY); footnotes.is()) {
        appendNotes(footnotes->getFootnotes(), reader, contents.notes);
    }
    if (const Reference<css::text::XEndnotesSupplier> endnotes(document, UNO_QUERY); endnotes.is()) {
        appendNotes(endnotes->getEndnotes(), reader, contents.notes);
    }
    // Last: a field of layout in no other story is in the body or its tables.
    contents.body = reader.words(Reference<css::text::XTextDocument>(document, UNO_QUERY_THROW)->getText(), true);
    if (const Reference<css::text::XTextTablesSupplier> tables(document, UNO_QUERY); tables.is()) {
        contents.tables = countOf(Reference<XIndexAccess>(tables->getTextTables(), UNO_QUERY));
    }
    contents.comments = comments(document);
    contents.objects = embeddedObjects(document);
    contents.pages = pageFormats(document);
    return contents;
}

std::string lostContent(const DocumentContents& source, const DocumentContents& result)
{
    const bool storiesKept = source.body == result.body && source.shapes == result.shapes;
    if ((!storiesKept && wordsOfBodyAndShapes(source) != wordsOfBodyAndShapes(result)) ||
        source.headersAndFooters != result.headersAndFooters || source.notes != result.notes ||
        source.tables != result.tables || withoutAuthors(source.comments) != withoutAuthors(result.comments)) {
        return "text";
    }
    if (source.comments != result.comments) {
        return "the authors of comments";
    }
    if (source.pictures.size() != result.pictures.size()) {
        return "pictures";
    }
    if (!sameExtents(source.pictures, result.pictures)) {
        return "the sizes of pictures";
    }
    if (formulas(source.objects) != formulas(result.objects)) {
        return "formulas";
    }
    if (source.objects != result.objects) {
        return "embedded objects";
    }
    if (!sameExtents(source.pages, result.pages)) {
        return "the page formats (orientation or size) of sections";
    }
    return {};
}

} // namespace office
