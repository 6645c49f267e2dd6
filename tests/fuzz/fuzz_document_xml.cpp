// libFuzzer target: the bytes are the main document part of an otherwise fixed, valid
// package (styles with basedOn chains, settings with protection, a header), so that
// mutations reach the story, style, frame and shape walks instead of the zip reader.

#include "FuzzOperations.h"

#include <cstdint>
#include <memory>
#include <string>
#include <zip.h>

namespace {

// Spliced into the root element of each fixed XML part so that its w: and r: prefixes resolve.
const char* const ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// Common prefix of every relationship Type below; each use appends one suffix such as
// officeDocument, header, styles or settings.
const std::string relationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// One fixed zip entry: the entry name and its full contents.
struct Part {
    const char* name;
    std::string data;
};

// Written in this order before the fuzzed part. Styles A and B name each other in basedOn, so
// resolving either one meets a cycle. The settings enforce read-only protection. The document
// relationships give the header, styles and settings the ids rIdH, rIdS and rIdT, which a mutated
// document can refer to.
const Part fixedParts[] = {
    {"[Content_Types].xml",
     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
     "ContentType=\"application/xml\"/></Types>"},
    {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"" +
                        relationship + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
    {"word/_rels/document.xml.rels",
     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rIdH\" "
     "Type=\"" +
         relationship + "header\" Target=\"header1.xml\"/><Relationship Id=\"rIdS\" Type=\"" + relationship +
         "styles\" Target=\"styles.xml\"/><Relationship Id=\"rIdT\" Type=\"" + relationship +
         "settings\" Target=\"settings.xml\"/></Relationships>"},
    {"word/styles.xml",
     std::string("<w:styles ") + ns +
         "><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
         "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"N\"/>"
         "<w:style w:type=\"paragraph\" w:styleId=\"A\"><w:basedOn w:val=\"B\"/></w:style>"
         "<w:style w:type=\"paragraph\" w:styleId=\"B\"><w:basedOn w:val=\"A\"/>"
         "<w:rPr><w:sz w:val=\"27\"/></w:rPr></w:style>"
         "<w:style w:type=\"character\" w:styleId=\"C\"><w:rPr><w:sz w:val=\"40\"/></w:rPr></w:style>"
         "<w:style w:type=\"table\" w:styleId=\"T\"><w:rPr><w:sz w:val=\"18\"/></w:rPr></w:style>"
         "</w:styles>"},
    {"word/settings.xml", std::string("<w:settings ") + ns +
                              "><w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/></w:settings>"},
    {"word/header1.xml", std::string("<w:hdr ") + ns + "><w:p><w:r><w:t>h</w:t></w:r></w:p></w:hdr>"},
};

// Deleter that lets unique_ptr release a libzip source with zip_source_free instead of delete.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// The package bytes, or empty when libzip cannot build them.
std::vector<char> packageWith(const std::uint8_t* document, std::size_t size)
{
    // Stays empty on every failure path, and the caller skips empty results.
    std::vector<char> bytes;
    zip_error_t error;
    zip_error_init(&error);
    // Empty in-memory source that the archive is written into and later read back from.
    std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!buffer) {
        return bytes;
    }
    // Adds a second reference. The archive takes one and drops it at zip_close or zip_discard, so
    // without this the buffer would be gone before it is read back below. The unique_ptr holds the
    // other reference.
    zip_source_keep(buffer.get());
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr);
    if (!archive) {
        // Drops the extra reference taken by zip_source_keep; the unique_ptr drops the remaining
        // one.
        zip_source_free(buffer.get());
        return bytes;
    }
    // Stored, not deflated: compressing the fixed parts anew would cost more than the run.
    const auto add = [&](const char* name, const void* data, std::size_t length) {
        // With freep 0 libzip neither copies nor frees the data, so it must stay valid until
        // zip_close. fixedParts is static and the fuzz bytes outlive this call.
        zip_source_t* source = zip_source_buffer(archive, data, length, 0);
        // A null source becomes index -1, so both failures take the same path.
        const zip_int64_t index = source ? zip_file_add(archive, name, source, 0) : -1;
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        // Succeeds only when the entry is added and its method is set to stored.
        return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) == 0;
    };
    // Short-circuits, so once one add fails no later add runs.
    bool added = true;
    for (const Part& part : fixedParts) {
        added = added && add(part.name, part.data.data(), part.data.size());
    }
    // Added last, under the name that _rels/.rels targets.
    added = added && add("word/document.xml", document, size);
    // zip_close writes the whole archive into the buffer. If it fails the archive is still open,
    // and zip_discard frees it without writing.
    if (!added || zip_close(archive) != 0) {
        zip_discard(archive);
        return bytes;
    }
    // After zip_close the buffer holds the finished archive, and reopening it for reading starts
    // at its first byte.
    if (zip_source_open(buffer.get()) == 0) {
        char chunk[65536];
        zip_int64_t got = 0;
        // Copies 64 KiB at a time until the read returns 0 at the end or a negative value on
        // error.
        while ((got = zip_source_read(buffer.get(), chunk, sizeof chunk)) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        zip_source_close(buffer.get());
    }
    return bytes;
}

} // namespace

// An empty package means libzip could not build one, so the input is dropped. libFuzzer expects 0
// either way.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> package = packageWith(data, size);
    if (!package.empty()) {
        fuzzing::exercise("fuzz.docx", std::move(package));
    }
    return 0;
}
