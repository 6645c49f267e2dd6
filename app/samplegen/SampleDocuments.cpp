/*
 * Builds the three sample Word documents as WordprocessingML text and hands them to the
 * new-package writer. run, paragraph and para build runs and paragraphs from a Look, and
 * textBoxParagraph wraps paragraphs in a floating shape. package fills a newpackage::Document with
 * styles, settings, one header, one footer and a closing section that refers to them, then turns
 * it into zip entries. sampleDocuments builds the letter, the report and the notes in that order.
 * writePackage passes their parts to the zip writer as they are.
 */
#include "SampleDocuments.h"

#include "engine/docx/newpackage/NewPackage.h"

namespace samples {

namespace {

namespace newpackage = docx::newpackage;

// How a run of text looks: font, size in points, colour as RRGGBB (empty: automatic).
struct Look {
    // The one name is written into the ascii, hAnsi and cs slots alike.
    std::string font;
    // Whole points; run doubles them into the half points the format stores.
    int points = 11;
    // When empty, no w:color element is written and Word's automatic colour applies.
    std::string color;
    bool bold = false;
};

// Body and small differ only in size, 12 against 11 points. These are the sizes the sample size
// conditions act on.
const Look kBody{"Times New Roman", 12, "", false};
const Look kSmall{"Times New Roman", 11, "", false};
const Look kHeading{"Times New Roman", 16, "1F4E5F", true};
const Look kCode{"Courier New", 11, "7A3E00", false};
const Look kHeader{"Times New Roman", 11, "2F7487", false};
const Look kFooter{"Times New Roman", 11, "555555", false};

std::string run(const std::string& text, const Look& look)
{
    // The properties are appended in a fixed order: rFonts, then b, color, sz and szCs.
    std::string properties =
        R"(<w:rFonts w:ascii=")" + look.font + R"(" w:hAnsi=")" + look.font + R"(" w:cs=")" + look.font + R"("/>)";
    if (look.bold) {
        properties += "<w:b/>";
    }
    if (!look.color.empty()) {
        properties += R"(<w:color w:val=")" + look.color + R"("/>)";
    }
    // Sizes are stored in half points, so 12 points becomes "24" and 11 becomes "22". The size
    // goes into both sz and szCs, so complex-script text takes the same size.
    const std::string halfPoints = std::to_string(look.points * 2);
    properties += R"(<w:sz w:val=")" + halfPoints + R"("/><w:szCs w:val=")" + halfPoints + R"("/>)";
    // xml:space="preserve" keeps leading and trailing spaces. Without it, the space ending "Some
    // words carry a colour of their own: " would be lost where it meets the next run.
    return "<w:r><w:rPr>" + properties + R"(</w:rPr><w:t xml:space="preserve">)" + text + "</w:t></w:r>";
}

std::string paragraph(const std::string& runs, const std::string& alignment = {})
{
    // With no alignment there is no pPr at all, and the paragraph takes the defaults. Otherwise
    // the value goes into w:jc as given, such as "right" or "center".
    const std::string properties =
        alignment.empty() ? std::string() : R"(<w:pPr><w:jc w:val=")" + alignment + R"("/></w:pPr>)";
    return "<w:p>" + properties + runs + "</w:p>";
}

std::string para(const std::string& text, const Look& look)
{
    return paragraph(run(text, look));
}

// A floating DrawingML text box anchored to its paragraph, to the right of the text.
std::string textBoxParagraph(const std::string& inside)
{
    // The shape is 2286000 by 1143000 EMU, which is 2.5 by 1.25 inches at 914400 EMU per inch. It
    // is aligned to the right margin, placed at offset 0 from its own paragraph, and text wraps on
    // both sides. Its fill is F4EFE4 and its border is a 9525 EMU line in 2F7487.
    return R"(<w:p><w:r><w:drawing><wp:anchor distT="45720" distB="45720" distL="114300" distR="114300")"
           R"( simplePos="0" relativeHeight="2" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">)"
           R"(<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="margin"><wp:align>right</wp:align>)"
           R"(</wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>0</wp:posOffset></wp:positionV>)"
           R"(<wp:extent cx="2286000" cy="1143000"/><wp:effectExtent l="0" t="0" r="0" b="0"/>)"
           R"(<wp:wrapSquare wrapText="bothSides"/><wp:docPr id="1" name="Text Box 1"/><wp:cNvGraphicFramePr/>)"
           R"(<a:graphic><a:graphicData uri="http://schemas.microsoft.com/office/word/2010/wordprocessingShape">)"
           R"(<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr><a:xfrm><a:off x="0" y="0"/>)"
           R"(<a:ext cx="2286000" cy="1143000"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)"
           R"(<a:solidFill><a:srgbClr val="F4EFE4"/></a:solidFill><a:ln w="9525"><a:solidFill>)"
           R"(<a:srgbClr val="2F7487"/></a:solidFill></a:ln></wps:spPr><wps:txbx><w:txbxContent>)" +
           inside +
           R"(</w:txbxContent></wps:txbx><wps:bodyPr rot="0" vert="horz" wrap="square" lIns="91440" tIns="45720")"
           R"( rIns="91440" bIns="45720" anchor="t"/></wps:wsp></a:graphicData></a:graphic></wp:anchor>)"
           R"(</w:drawing></w:r></w:p>)";
}

// Paragraphs without sizes of their own take 11 points from the defaults.
std::string styles()
{
    // The default size of 22 half points is what gives unformatted runs their 11 points. The fonts
    // given here match the Look fonts used by the body text.
    return R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Times New Roman")"
           R"( w:hAnsi="Times New Roman" w:cs="Times New Roman"/><w:sz w:val="22"/>)"
           R"(<w:szCs w:val="22"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>)"
           R"(<w:spacing w:after="160" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>)"
           R"(</w:docDefaults><w:style w:type="paragraph" w:default="1" w:styleId="Normal">)"
           R"(<w:name w:val="Normal"/></w:style>)";
}

SampleDocument package(const std::string& fileName, const std::string& title, const std::string& body,
                       const std::string& header, const std::string& footer)
{
    newpackage::Document document;
    document.title = title;
    document.styles = styles();
    // The default tab stop is 720 twips, half an inch.
    document.settings = R"(<w:defaultTabStop w:val="720"/>)";
    // Each document has exactly one header and one footer. They must be set before the body is
    // built below, because sectionReferences reads them from the document.
    document.headers = {header};
    document.footers = {footer};
    // The section properties close the body. The page is A4, 11906 by 16838 twips, with 1440-twip
    // (one-inch) margins on every side.
    document.body = body + "<w:sectPr>" + newpackage::sectionReferences(document) +
                    R"(<w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440")"
                    R"( w:bottom="1440" w:left="1440" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>)";
    return {fileName, newpackage::entriesOf(document)};
}

SampleDocument letter()
{
    // Mixes 12-point body text with 11-point small text and a dark-red run. It also has one
    // paragraph with no run properties, which takes font and size from the defaults.
    const std::string body =
        para("Harbour Lane Bakery", kHeading) + para("12 Quay Street, Port Ellery", kSmall) +
        para("Dear customer,", kBody) +
        para("Thank you for ordering with us this spring. This letter is set in a serif font at 12 points, the "
             "way many older letters were written.",
             kBody) +
        para("This paragraph is a little smaller, at 11 points, so that size rules such as \"If font is 11, make "
             "it 12\" have something to change.",
             kSmall) +
        paragraph(run("Some words carry a colour of their own: ", kBody) +
                  run("this phrase is dark red", Look{"Times New Roman", 12, "A31515", false}) +
                  run(", and a font colour change paints it like the rest.", kBody)) +
        paragraph("<w:r><w:t>This paragraph has no formatting of its own and takes 11 points from the document's "
                  "defaults.</w:t></w:r>") +
        para("With kind regards,", kBody) + para("Mara Ellis", kBody);
    return package(
        "Welcome Letter.docx", "Welcome Letter", body,
        paragraph(run("Harbour Lane Bakery \xE2\x80\x93 letter header in 11 points", kHeader), "right"),
        paragraph(run("Footer: printed on recycled paper \xC2\xB7 page footer in 11 points", kFooter), "center"));
}

SampleDocument report()
{
    // The box holds ordinary paragraphs, which end up inside w:txbxContent.
    const std::string box = para("Text box", Look{"Times New Roman", 12, "1F4E5F", true}) +
                            para("This note floats beside the text. Size rules reach into text boxes too.", kSmall);
    // The text box comes right after the heading, so it floats beside the opening paragraphs of
    // the report.
    const std::string body =
        para("Quarterly Garden Report", kHeading) + textBoxParagraph(box) +
        para("The community garden grew three new beds this quarter. The text of this report mixes 12-point "
             "paragraphs with 11-point ones.",
             kBody) +
        para("Tomatoes did well along the south fence; the herbs by the shed need more light next year.", kSmall) +
        para("Volunteers logged 240 hours, twice the figure of the same quarter last year.", kBody) +
        para("Plot numbers as the shed's list writes them: A-01 to A-12, B-01 to B-08.", kCode) +
        para("Next meeting: the first Saturday of the month, at the gate.", kSmall);
    return package("Garden Report.docx", "Garden Report", body,
                   paragraph(run("Community Garden \xE2\x80\x93 report header", kHeader), "left"),
                   paragraph(run("Footer: prepared by the garden committee", kFooter), "center"));
}

SampleDocument notes()
{
    // Has no text box. The booking code is in the monospace code look, so a font change has a
    // second font to act on.
    const std::string body =
        para("Meeting Notes", kHeading) + para("Present: Ada, Bram, Chiara, Dev.", kSmall) +
        para("1. The newsletter moves to a monthly schedule.", kBody) +
        para("2. Printing costs fall if every notice uses one font and size.", kBody) +
        para("3. Old notices keep their 11-point text until someone changes them all at once.", kSmall) +
        para("Room booking code: RM-4471", kCode) + para("Notes taken by Dev.", kSmall);
    return package("Meeting Notes.docx", "Meeting Notes", body,
                   paragraph(run("Neighbourhood Association \xE2\x80\x93 notes header", kHeader), "right"),
                   paragraph(run("Footer: for members only", kFooter), "center"));
}

} // namespace

std::vector<SampleDocument> sampleDocuments()
{
    // MakeSamples writes the documents in this order and stops at the first that fails.
    return {letter(), report(), notes()};
}

bool writePackage(const std::string& path, const std::vector<Part>& parts, std::string* error)
{
    // On failure the error text comes from the zip writer through error.
    return newpackage::writeZip(path, parts, error);
}

} // namespace samples
