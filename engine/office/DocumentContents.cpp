#include "engine/office/DocumentContents.h"

#include "engine/office/DocumentParts.h"

#include <algorithm>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <rtl/ustrbuf.hxx>
#include <set>

namespace office {

namespace {

using css::beans::XPropertySet;
using css::container::XIndexAccess;

bool isSpace(sal_Unicode c)
{
    // Paragraph and line breaks as Writer returns them, tabs, and no-break spaces.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x00A0 || c == 0x2028 || c == 0x2029;
}

std::string words(const OUString& text)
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

std::string textOf(const Reference<css::text::XText>& text)
{
    return text.is() ? words(text->getString()) : std::string();
}

sal_Int32 countOf(const Reference<XIndexAccess>& items)
{
    return items.is() ? items->getCount() : 0;
}

std::vector<std::string> headersAndFooters(const Reference<css::lang::XComponent>& document)
{
    // Distinct texts: a format may share one header between left and right pages, or
    // give each page style its own copy of it.
    std::set<std::string> distinct;
    for (const bool footers : {false, true}) {
        for (const auto& text : headerFooterTexts(document, footers)) {
            if (std::string words = textOf(text); !words.empty()) {
                distinct.insert(std::move(words));
            }
        }
    }
    return {distinct.begin(), distinct.end()};
}

// Text frames, text boxes and drawing shapes with text (sorted: their order on the page
// may change), and the images among them.
void readShapes(const Reference<css::lang::XComponent>& document, DocumentContents& contents)
{
    const Reference<XIndexAccess> shapes = drawPage(document);
    for (sal_Int32 i = 0; i < shapes->getCount(); ++i) {
        const Any shape = shapes->getByIndex(i);
        if (isPicture(shape)) {
            ++contents.images;
        } else if (std::string words = textOf(objectText(shape)); !words.empty()) {
            contents.shapes.push_back(std::move(words));
        }
    }
    std::ranges::sort(contents.shapes);
}

void appendNotes(const Reference<XIndexAccess>& notes, std::vector<std::string>& texts)
{
    for (sal_Int32 i = 0; notes.is() && i < notes->getCount(); ++i) {
        texts.push_back(textOf(Reference<css::text::XText>(notes->getByIndex(i), UNO_QUERY)));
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
            texts.push_back(words(propertyOr<OUString>(Reference<XPropertySet>(field, UNO_QUERY), "Content", {})));
        }
    }
    std::ranges::sort(texts);
    return texts;
}

} // namespace

DocumentContents readContents(const Reference<css::lang::XComponent>& document)
{
    DocumentContents contents;
    contents.body = textOf(Reference<css::text::XTextDocument>(document, UNO_QUERY_THROW)->getText());
    if (const Reference<css::text::XTextTablesSupplier> tables(document, UNO_QUERY); tables.is()) {
        contents.tables = countOf(Reference<XIndexAccess>(tables->getTextTables(), UNO_QUERY));
    }
    contents.headersAndFooters = headersAndFooters(document);
    readShapes(document, contents);
    if (const Reference<css::text::XFootnotesSupplier> footnotes(document, UNO_QUERY); footnotes.is()) {
        appendNotes(footnotes->getFootnotes(), contents.notes);
    }
    if (const Reference<css::text::XEndnotesSupplier> endnotes(document, UNO_QUERY); endnotes.is()) {
        appendNotes(endnotes->getEndnotes(), contents.notes);
    }
    contents.comments = comments(document);
    return contents;
}

} // namespace office
