#include "engine/office/SymbolFontSearch.h"

#include "engine/shared/FontSlots.h"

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

// The document's styles in the office's own format, written by the office into a
// temporary file of its own and read back in one call: their font declarations name
// every font the document holds, direct formatting included.
std::string exportedStyles(const Reference<css::lang::XComponent>& document,
                           const Reference<css::uno::XComponentContext>& context)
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
        factory->createInstanceWithArgumentsAndContext("com.sun.star.comp.Writer.XMLOasisStylesExporter", arguments,
                                                       context),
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
    std::string family;
    bool symbolCharSet = false;
};

// The families the styles' font declarations name, with whether each is declared with
// the symbol character set.
std::vector<DeclaredFont> parseFontDeclarations(const std::string& stylesXml)
{
    static const std::regex face(R"(<style:font-face\s([^>]*)>)");
    static const std::regex family(R"(svg:font-family="([^"]*)\")");
    static const std::regex symbolCharSet(R"(style:font-charset="x-symbol")");
    std::vector<DeclaredFont> fonts;
    for (auto it = std::sregex_iterator(stylesXml.begin(), stylesXml.end(), face); it != std::sregex_iterator(); ++it) {
        const std::string attributes = (*it)[1].str();
        if (std::smatch name; std::regex_search(attributes, name, family)) {
            fonts.push_back({unescaped(name[1].str()), std::regex_search(attributes, symbolCharSet)});
        }
    }
    return fonts;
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

std::optional<std::vector<std::string>> declaredSymbolFonts(const Reference<css::lang::XComponent>& document,
                                                            const Reference<css::uno::XComponentContext>& context)
{
    return symbolFontNames(parseFontDeclarations(exportedStyles(document, context)));
}

std::optional<SymbolFontRanges> SymbolFontRanges::find(const Reference<css::lang::XComponent>& document,
                                                       const std::optional<std::vector<std::string>>& names,
                                                       const std::function<void()>& progress,
                                                       const std::function<void()>& prepareSearch)
{
    if (!document.is() || !Reference<css::util::XSearchable>(document, UNO_QUERY).is()) {
        return std::nullopt;
    }
    SymbolFontRanges result;
    // A style's font is declared too: with no symbol font declared there is nothing to
    // find, nor a style to look at.
    if (names && names->empty()) {
        return result;
    }
    if (!names || styleInUseHasSymbolFont(document, progress)) {
        return std::nullopt;
    }
    prepareSearch();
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
