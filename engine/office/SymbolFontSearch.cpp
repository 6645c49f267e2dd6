#include "engine/office/SymbolFontSearch.h"

#include "engine/shared/FontSlots.h"

#include <algorithm>
#include <com/sun/star/awt/CharSet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XExporter.hpp>
#include <com/sun/star/document/XFilter.hpp>
#include <com/sun/star/io/XActiveDataSource.hpp>
#include <com/sun/star/io/XInputStream.hpp>
#include <com/sun/star/io/XSeekable.hpp>
#include <com/sun/star/io/XStream.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/util/XPropertyReplace.hpp>
#include <com/sun/star/util/XSearchable.hpp>
#include <map>
#include <regex>

namespace office {

namespace {

using css::container::XIndexAccess;
using css::container::XNameAccess;

std::string unescaped(std::string text)
{
    static const std::pair<const char*, const char*> entities[] = {
        {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::char_traits<char>::length(entity), character);
        }
    }
    // A family with spaces is quoted.
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front()) {
        text = text.substr(1, text.size() - 2);
    }
    return text;
}

constexpr const char* stylesExporter = "com.sun.star.comp.Writer.XMLOasisStylesExporter";
constexpr const char* contentExporter = "com.sun.star.comp.Writer.XMLOasisContentExporter";

// A part of the document in the office's own format (its styles, or its content),
// written by the office into a temporary file of its own and read back in one call.
// The styles' font declarations name every font the document holds, direct formatting
// included.
std::string exported(const Reference<css::lang::XComponent>& document,
                     const Reference<css::uno::XComponentContext>& context, const char* exporterService)
{
    const Reference<css::lang::XMultiComponentFactory> factory = context->getServiceManager();
    const Reference<css::io::XStream> file(factory->createInstanceWithContext("com.sun.star.io.TempFile", context),
                                           UNO_QUERY_THROW);
    const Reference<css::io::XActiveDataSource> writer(
        factory->createInstanceWithContext("com.sun.star.xml.sax.Writer", context), UNO_QUERY_THROW);
    writer->setOutputStream(file->getOutputStream());
    const Any writerArgument(writer);
    const Sequence<Any> arguments(&writerArgument, 1);
    const Reference<css::document::XExporter> exporter(
        factory->createInstanceWithArgumentsAndContext(OUString::createFromAscii(exporterService), arguments, context),
        UNO_QUERY_THROW);
    exporter->setSourceDocument(document);
    Reference<css::document::XFilter>(exporter, UNO_QUERY_THROW)->filter({});
    Reference<css::io::XSeekable>(file, UNO_QUERY_THROW)->seek(0);
    const Reference<css::io::XInputStream> input = file->getInputStream();
    std::string xml;
    for (;;) {
        Sequence<sal_Int8> bytes;
        const sal_Int32 read = input->readBytes(bytes, 1 << 22);
        if (read <= 0) {
            break;
        }
        xml.append(reinterpret_cast<const char*>(bytes.getConstArray()), static_cast<std::size_t>(read));
    }
    return xml;
}

struct DeclaredFont {
    std::string face; // the name the styles use for it
    std::string family;
    bool symbolCharSet = false;
};

// The families the styles' font declarations name, with whether each is declared with
// the symbol character set.
std::vector<DeclaredFont> parseFontDeclarations(const std::string& stylesXml)
{
    static const std::regex face(R"(<style:font-face\s([^>]*)>)");
    static const std::regex family(R"(svg:font-family="([^"]*)\")");
    static const std::regex faceName(R"(style:name="([^"]*)\")");
    static const std::regex symbolCharSet(R"(style:font-charset="x-symbol")");
    std::vector<DeclaredFont> fonts;
    for (auto it = std::sregex_iterator(stylesXml.begin(), stylesXml.end(), face); it != std::sregex_iterator(); ++it) {
        const std::string attributes = (*it)[1].str();
        if (std::smatch name; std::regex_search(attributes, name, family)) {
            std::smatch declared;
            std::regex_search(attributes, declared, faceName);
            fonts.push_back({unescaped(declared.empty() ? std::string() : declared[1].str()), unescaped(name[1].str()),
                             std::regex_search(attributes, symbolCharSet)});
        }
    }
    return fonts;
}

// Where the list style that starts at `at` ends; npos where it does not.
std::size_t listStyleEnd(const std::string& xml, std::size_t at)
{
    const std::size_t tagEnd = xml.find('>', at);
    if (tagEnd == std::string::npos) {
        return tagEnd;
    }
    if (xml[tagEnd - 1] == '/') {
        return tagEnd + 1;
    }
    static const std::string closing = "</text:list-style>";
    const std::size_t close = xml.find(closing, tagEnd);
    return close == std::string::npos ? close : close + closing.size();
}

// The automatic styles of an exported part: the formatting the office made of direct
// formatting. List styles are left out: a bullet's font is not text.
std::string automaticTextStyles(const std::string& xml)
{
    const std::size_t begin = xml.find("<office:automatic-styles");
    const std::size_t end = xml.find("</office:automatic-styles>", begin);
    if (begin == std::string::npos || end == std::string::npos) {
        return {};
    }
    static const std::string listStart = "<text:list-style";
    std::string styles;
    std::size_t at = begin;
    for (std::size_t list = xml.find(listStart, at); list < end; list = xml.find(listStart, at)) {
        const char next = xml[list + listStart.size()];
        const bool isListStyle = next == ' ' || next == '>' || next == '/';
        const std::size_t after = isListStyle ? listStyleEnd(xml, list) : list + listStart.size();
        if (after == std::string::npos || after > end) {
            break; // not understood: kept, which errs towards searching
        }
        styles.append(xml, at, (isListStyle ? list : after) - at);
        at = after;
    }
    return styles.append(xml, at, end - at);
}

// Whether automatic styles give some text one of these symbol fonts: by a declared face,
// by family, or by the symbol character set.
bool nameSymbolFont(const std::string& styles, const std::vector<DeclaredFont>& declared,
                    const std::vector<std::string>& symbolFamilies)
{
    if (styles.find("-charset=\"x-symbol\"") != std::string::npos ||
        styles.find("-charset-asian=\"x-symbol\"") != std::string::npos ||
        styles.find("-charset-complex=\"x-symbol\"") != std::string::npos) {
        return true;
    }
    const auto isSymbolFamily = [&](const std::string& family) {
        return std::ranges::find(symbolFamilies, family) != symbolFamilies.end();
    };
    static const std::regex fontName(R"(style:font-name(?:-asian|-complex)?="([^"]*)\")");
    for (auto it = std::sregex_iterator(styles.begin(), styles.end(), fontName); it != std::sregex_iterator(); ++it) {
        const std::string face = unescaped((*it)[1].str());
        const auto font = std::ranges::find(declared, face, &DeclaredFont::face);
        if (font == declared.end() || isSymbolFamily(font->family)) {
            return true; // an undeclared face is not known to be harmless
        }
    }
    static const std::regex fontFamily(R"(fo:font-family="([^"]*)\")");
    for (auto it = std::sregex_iterator(styles.begin(), styles.end(), fontFamily); it != std::sregex_iterator(); ++it) {
        const std::string families = unescaped((*it)[1].str());
        for (const std::string& family : symbolFamilies) {
            if (families.find(family) != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

// Whether any text of the document (body, tables, frames, notes, headers and footers)
// may have a symbol font by direct formatting. A bulleted list alone declares one.
bool textMayHaveSymbolFont(const Reference<css::lang::XComponent>& document,
                           const Reference<css::uno::XComponentContext>& context,
                           const std::vector<std::string>& symbolFamilies, const std::function<void()>& progress)
{
    for (const char* exporter : {contentExporter, stylesExporter}) {
        const std::string xml = exported(document, context, exporter);
        progress();
        if (nameSymbolFont(automaticTextStyles(xml), parseFontDeclarations(xml), symbolFamilies)) {
            return true;
        }
    }
    return false;
}

bool isSymbolFontName(const std::string& family)
{
    return docx::isUsualSymbolFont(family) || toUno(family).equalsIgnoreAsciiCase("OpenSymbol");
}

// Whether a paragraph or character style in use has a symbol font: its text has it
// without direct formatting, which the search by attribute does not see.
bool styleInUseHasSymbolFont(const Reference<css::lang::XComponent>& document, const std::function<void()>& progress)
{
    const Reference<css::style::XStyleFamiliesSupplier> supplier(document, UNO_QUERY_THROW);
    const Reference<XNameAccess> families = supplier->getStyleFamilies();
    for (const char* familyName : {"ParagraphStyles", "CharacterStyles"}) {
        const Reference<XIndexAccess> styles(families->getByName(OUString::createFromAscii(familyName)),
                                             UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < styles->getCount(); ++i) {
            progress();
            const Reference<css::style::XStyle> style(styles->getByIndex(i), UNO_QUERY);
            if (!style.is() || !style->isInUse()) {
                continue;
            }
            const Reference<css::beans::XPropertySet> properties(style, UNO_QUERY);
            if (isSymbolFont(propertyOr<sal_Int16>(properties, "CharFontCharSet", 0),
                             propertyOr<OUString>(properties, "CharFontName", {}))) {
                return true;
            }
        }
    }
    return false;
}

// The names of the document's symbol fonts; empty when a name is declared both as a
// symbol font and as an ordinary one.
std::optional<std::vector<std::string>> symbolFontNames(const std::vector<DeclaredFont>& fonts)
{
    std::map<std::string, std::pair<bool, bool>> kinds; // symbol, ordinary
    for (const DeclaredFont& font : fonts) {
        auto& [symbol, ordinary] = kinds[font.family];
        (font.symbolCharSet || isSymbolFontName(font.family) ? symbol : ordinary) = true;
    }
    std::vector<std::string> names;
    for (const auto& [family, kind] : kinds) {
        if (kind.first && kind.second && !isSymbolFontName(family)) {
            return std::nullopt;
        }
        if (kind.first) {
            names.push_back(family);
        }
    }
    return names;
}

Reference<XIndexAccess> textIn(const Reference<css::lang::XComponent>& document, const std::string& fontName)
{
    const Reference<css::util::XSearchable> searchable(document, UNO_QUERY_THROW);
    const Reference<css::util::XSearchDescriptor> descriptor = searchable->createSearchDescriptor();
    descriptor->setSearchString({});
    const Reference<css::util::XPropertyReplace> attributes(descriptor, UNO_QUERY_THROW);
    attributes->setValueSearch(true); // the font's name, not any font
    attributes->setSearchAttributes(properties({property("CharFontName", Any(toUno(fontName)))}));
    return searchable->findAll(descriptor);
}

} // namespace

bool isSymbolFont(sal_Int16 charSet, const OUString& fontName)
{
    return charSet == css::awt::CharSet::SYMBOL || isSymbolFontName(fromUno(fontName));
}

std::optional<SymbolFontRanges> SymbolFontRanges::find(const Reference<css::lang::XComponent>& document,
                                                       const Reference<css::uno::XComponentContext>& context,
                                                       const std::function<void()>& progress,
                                                       const std::function<bool()>& prepareSearch)
{
    if (!document.is() || !context.is() || !Reference<css::util::XSearchable>(document, UNO_QUERY).is()) {
        return std::nullopt;
    }
    const std::optional<std::vector<std::string>> names =
        symbolFontNames(parseFontDeclarations(exported(document, context, stylesExporter)));
    progress();
    SymbolFontRanges result;
    // A style's font is declared too: with no symbol font declared there is nothing to
    // find, nor a style to look at.
    if (names && names->empty()) {
        return result;
    }
    if (!names || styleInUseHasSymbolFont(document, progress)) {
        return std::nullopt;
    }
    // The search needs a layout, which for a long document takes longer than asking the
    // office's export of the text whether any of it is in a symbol font.
    if (!textMayHaveSymbolFont(document, context, *names, progress)) {
        return result;
    }
    if (!prepareSearch()) {
        return std::nullopt;
    }
    for (const std::string& name : *names) {
        progress();
        const Reference<XIndexAccess> found = textIn(document, name);
        for (sal_Int32 i = 0; found.is() && i < found->getCount(); ++i) {
            progress();
            result.m_ranges.push_back(
                {Reference<css::beans::XPropertySet>(found->getByIndex(i), UNO_QUERY_THROW), toUno(name)});
        }
    }
    return result;
}

void SymbolFontRanges::restore(const std::function<void()>& progress) const
{
    for (const Range& range : m_ranges) {
        progress();
        range.properties->setPropertyValue("CharFontName", Any(range.fontName));
    }
}

} // namespace office
