// Times the native engine per document: open + whole-story font change in body, headers
// and footers + save, against the bare package round trip (read every entry, parse and
// serialize the XML parts, write every entry), over generated documents and the corpus.
// The ratio of the two shows how close the engine comes to just rewriting the file.

#include "engine/docx/automation/NativeAutomation.h"
#include "engine/docx/package/Package.h"
#include "engine/docx/package/ZipHandles.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Archive = docx::ZipArchive;

fs::path scratchFolder()
{
    // Initialised once per process. The process id in the name keeps concurrent runs apart; main
    // removes the folder at the end.
    static const fs::path folder = [] {
        fs::path path = fs::temp_directory_path() / ("marrowby-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// A plain package with one default header and footer; styles give the runs their sizes.
void writeGenerated(const fs::path& path, int paragraphs)
{
    // Declares the w and r prefixes that the document, styles, header and footer parts use.
    const std::string ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string body;
    for (int i = 0; i < paragraphs; ++i) {
        // Every run is bold, and its size cycles through 20 to 27 half points by i % 8. For
        // example, paragraph 9 gets 20 + 1 = 21.
        const std::string run = "<w:r><w:rPr><w:b/><w:sz w:val=\"" + std::to_string(20 + i % 8) +
                                "\"/></w:rPr><w:t xml:space=\"preserve\">Paragraph " + std::to_string(i) +
                                " with some ordinary text in it. </w:t></w:r>";
        // Every tenth paragraph (i = 9, 19, ...) becomes a one-row, two-cell table holding the run
        // in each cell, so the change also walks into tables. Each other paragraph takes the Body
        // style and holds the run twice, the second copy inside a hyperlink.
        if (i % 10 == 9) {
            body +=
                "<w:tbl><w:tr><w:tc><w:p>" + run + "</w:p></w:tc><w:tc><w:p>" + run + "</w:p></w:tc></w:tr></w:tbl>";
        } else {
            body += "<w:p><w:pPr><w:pStyle w:val=\"Body\"/></w:pPr>" + run + "<w:hyperlink r:id=\"x\">" + run +
                    "</w:hyperlink></w:p>";
        }
    }
    // The header and the footer share this one paragraph.
    const std::string story = "<w:p><w:r><w:t>Page header or footer</w:t></w:r></w:p>";
    // The content types declare only the main part explicitly; the other XML parts fall back to
    // the xml default.
    const std::pair<std::string, std::string> entries[] = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" +
                            rel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/document.xml",
         "<w:document " + ns + "><w:body>" + body +
             "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"h\"/>"
             "<w:footerReference w:type=\"default\" r:id=\"f\"/></w:sectPr></w:body></w:document>"},
        {"word/_rels/document.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"h\" Type=\"" +
             rel + "header\" Target=\"header1.xml\"/><Relationship Id=\"f\" Type=\"" + rel +
             "footer\" Target=\"footer1.xml\"/><Relationship Id=\"s\" Type=\"" + rel +
             "styles\" Target=\"styles.xml\"/></Relationships>"},
        {"word/styles.xml", "<w:styles " + ns +
                                "><w:style w:type=\"paragraph\" w:styleId=\"Body\"><w:rPr><w:sz w:val=\"22\"/></w:rPr>"
                                "</w:style></w:styles>"},
        {"word/header1.xml", "<w:hdr " + ns + ">" + story + "</w:hdr>"},
        {"word/footer1.xml", "<w:ftr " + ns + ">" + story + "</w:ftr>"},
    };
    int error = 0;
    // ZIP_TRUNCATE replaces a file left by an earlier run at the same path.
    Archive archive(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    for (const auto& [name, data] : entries) {
        // With freep 0, libzip neither copies nor frees the buffer. It reads the data at
        // zip_close, so entries must stay alive until then, which it does since it lives until the
        // function returns.
        zip_source_t* source = zip_source_buffer(archive.get(), data.data(), data.size(), 0);
        zip_file_add(archive.get(), name.c_str(), source, 0);
    }
    // zip_close frees the archive only when it succeeds, so ownership leaves the wrapper only in
    // that case.
    if (zip_close(archive.get()) == 0) {
        archive.release();
    }
}

void changeStory(word::Selection& selection)
{
    // wholeStory selects the story the selection is in, so the same function serves the body, the
    // header and the footer.
    selection.wholeStory();
    selection.setFontName("Liberation Serif");
    selection.setFontSize(*word::FontSize::nearest(12));
    selection.setFontColor(0x336699);
}

void fontChange(benchmark::State& state, const std::string& source)
{
    const std::string target = (scratchFolder() / "change-result.docx").string();
    // Each iteration starts, opens, changes, saves and quits its own application, so startup and
    // shutdown are part of the timed cost.
    docx::NativeAutomation automation;
    for (auto _ : state) {
        try {
            auto application = automation.start();
            application->open(source);
            changeStory(application->selection());
            // For the header and then the footer: switch to print view before seeking, seek into
            // the current page's header or footer story, change it, then restore the saved view
            // type.
            for (int seekView : {word::wdSeekCurrentPageHeader, word::wdSeekCurrentPageFooter}) {
                const std::string saved = application->viewType();
                application->setViewType(word::wdPrintView);
                application->setSeekView(seekView);
                changeStory(application->selection());
                application->setViewType(saved);
            }
            // Alerts are turned off before the save, and every iteration writes over the same
            // target file.
            application->setDisplayAlerts(false);
            application->activeDocument().saveAs(target);
            application->quit();
        } catch (const word::Error& error) {
            // The first word::Error ends this benchmark with that message, and no further
            // iterations run.
            state.SkipWithError(error.what());
            return;
        }
    }
    // Throughput counts the source file's size once per iteration, the same as roundTrip does, so
    // the two benchmarks compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(source)));
}

bool isXmlPart(const std::string& name)
{
    // Relationship parts are XML too, so they are also parsed and written out again.
    return name.ends_with(".xml") || name.ends_with(".rels");
}

// Everything a rewrite of the file costs, without any of the engine's own work, on the
// engine's own zip and deflate code.
bool roundTripOnce(const std::string& source, const std::string& target)
{
    std::ifstream in(source, std::ios::binary);
    // The whole file is read into memory before the package sees it.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    docx::Package package;
    if (!package.open(std::move(bytes))) {
        return false;
    }
    // The parsed trees point into the contents.
    std::deque<std::string> contents(package.entryCount());
    std::deque<pugi::xml_document> documents(package.entryCount());
    docx::Package::Replacements replaced;
    for (std::size_t i = 0; i < package.entryCount(); ++i) {
        docx::Result<std::string> read = package.read(i);
        if (!read) {
            return false;
        }
        contents[i] = std::move(*read);
        if (isXmlPart(package.entryName(i))) {
            // parse_full with parse_ws_pcdata keeps declarations, comments, processing
            // instructions and whitespace-only text, so the tree serialises back close to what was
            // read.
            documents[i].load_buffer_inplace(contents[i].data(), contents[i].size(),
                                             pugi::parse_full | pugi::parse_ws_pcdata);
            // Only parsed entries are put in the replacement set.
            replaced.entries.insert(i);
        }
    }
    // Called with the index of a replaced entry. It writes the tree raw, with no indentation and
    // no declaration.
    replaced.write = [&](std::size_t index, std::string& out) {
        std::ostringstream xml;
        documents[index].save(xml, "", pugi::format_raw | pugi::format_no_declaration);
        out = xml.str();
        return true;
    };
    return static_cast<bool>(package.saveAs(target, replaced));
}

void roundTrip(benchmark::State& state, const std::string& source)
{
    const std::string target = (scratchFolder() / "roundtrip-result.docx").string();
    for (auto _ : state) {
        if (!roundTripOnce(source, target)) {
            // A failed read, parse or save ends this benchmark with the message, and no further
            // iterations run.
            state.SkipWithError("the package cannot be rewritten");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(source)));
}

void registerDocument(const std::string& label, const std::string& path)
{
    // Both benchmarks for a document share the same label after the prefix, so change/X and
    // roundtrip/X line up in the report, both in milliseconds.
    benchmark::RegisterBenchmark(("change/" + label).c_str(), fontChange, path)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("roundtrip/" + label).c_str(), roundTrip, path)->Unit(benchmark::kMillisecond);
}

fs::path corpusFolder()
{
    // The environment variable, when set, takes precedence over the corpus folder fixed at build
    // time.
    if (const char* folder = std::getenv("MARROWBY_CORPUS")) {
        return folder;
    }
    return MARROWBY_CORPUS_DIR;
}

} // namespace

int main(int argc, char** argv)
{
    // The generated files are written before registration, so each one exists by the time its
    // benchmarks run.
    for (int paragraphs : {20, 2000, 20000}) {
        const fs::path path = scratchFolder() / ("generated-" + std::to_string(paragraphs) + ".docx");
        writeGenerated(path, paragraphs);
        registerDocument("generated/" + std::to_string(paragraphs) + " paragraphs", path.string());
    }
    std::vector<fs::path> corpus;
    std::error_code error;
    // The error-code form means a missing corpus folder gives no corpus benchmarks instead of an
    // exception. Entries that are not regular files are skipped.
    for (const auto& entry : fs::directory_iterator(corpusFolder() / "docx", error)) {
        if (entry.is_regular_file()) {
            corpus.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting keeps the benchmark order the same from run to
    // run.
    std::sort(corpus.begin(), corpus.end());
    for (const fs::path& path : corpus) {
        registerDocument("corpus/" + path.filename().string(), path.string());
    }
    // Benchmark flags are parsed only after every benchmark is registered.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The error-code form means a failed cleanup does not throw at exit.
    fs::remove_all(scratchFolder(), error);
    return 0;
}
