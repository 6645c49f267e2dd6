// docx_roundtrip_bench [--repeat N] [--only engine|bare] --out FOLDER FILE...
//
// For each file, times the font change pass over the native engine (font, size and colour
// of body, headers and footers, the job bench/compare gives every tool) against the bare
// package round trip of the same file: read the file, inflate every part, parse and
// serialize the parts the change rewrites (main document, headers, footers), deflate them
// and write the package, the other parts copied as they are, with the engine's own zip
// and deflate code. The two alternate, N times
// each; one line per file: path, median engine ms, median round trip ms (tab-separated).
// --only runs one side, for a profiler.

#include "core/Dialogs.h"
#include "core/JobSettings.h"
#include "engine/ChangeFont.h"
#include "engine/docx/automation/NativeAutomation.h"
#include "engine/docx/package/Package.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Failures count: a pass that reports has not done the job being timed.
class CountingDialogs : public core::Dialogs {
public:
    core::Answer message(const QString& text, const QString&, core::Buttons, core::Icon) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        ++reports;
        return core::Answer::Ok;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QStringList openFiles(const QString&, const QString&) override { return {}; }
    quint32 color(quint32 initial) override { return initial; }
    QString folder(const QString&, const QString&) override { return {}; }

    int reports = 0;
};

core::JobSettings benchJob()
{
    core::JobSettings job;
    job.fontName = QStringLiteral("Arial");
    job.fontSize = QStringLiteral("12");
    job.fontColor = 0x0000FF; // red, 0x00BBGGRR
    return job;
}

class StringWriter : public pugi::xml_writer {
public:
    explicit StringWriter(std::string& out) : m_out(out) {}
    void write(const void* data, std::size_t size) override { m_out.append(static_cast<const char*>(data), size); }

private:
    std::string& m_out;
};

bool readWholeFile(const std::string& path, std::vector<char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return static_cast<bool>(in) || in.eof();
}

// Part names (without the leading '/') whose content type is a main document, header or footer.
std::set<std::string> storyParts(const std::string& contentTypes)
{
    pugi::xml_document types;
    types.load_buffer(contentTypes.data(), contentTypes.size());
    std::set<std::string> names;
    for (const pugi::xml_node override : types.first_child().children("Override")) {
        const std::string type = override.attribute("ContentType").value();
        if (type.ends_with(".main+xml") || type.ends_with(".header+xml") || type.ends_with(".footer+xml")) {
            names.insert(std::string(override.attribute("PartName").value()).substr(1));
        }
    }
    return names;
}

// On the engine's own package reading and writing, so that the comparison shows what
// the change itself costs.
bool bareRoundTrip(const std::string& sourcePath, const std::string& targetPath)
{
    std::vector<char> bytes;
    if (!readWholeFile(sourcePath, bytes)) {
        return false;
    }
    docx::Package package;
    if (!package.open(std::move(bytes))) {
        return false;
    }
    std::deque<std::string> contents(package.entryCount()); // the parsed trees point into them
    std::deque<pugi::xml_document> documents(package.entryCount());
    std::set<std::string> stories;
    for (std::size_t i = 0; i < package.entryCount(); ++i) {
        docx::Result<std::string> read = package.read(i);
        if (!read) {
            return false;
        }
        contents[i] = std::move(*read);
        if (package.entryName(i) == "[Content_Types].xml") {
            stories = storyParts(contents[i]);
        }
    }
    docx::Package::Replacements replaced;
    for (std::size_t i = 0; i < package.entryCount(); ++i) {
        if (stories.contains(package.entryName(i))) {
            std::string& data = contents[i];
            if (!documents[i].load_buffer_inplace(
                    data.data(), data.size(), pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata)) {
                return false;
            }
            replaced.entries.insert(i);
        }
    }
    replaced.write = [&](std::size_t index, std::string& out) {
        out.reserve(contents[index].size() + contents[index].size() / 2);
        StringWriter writer(out);
        documents[index].save(writer, "", pugi::format_raw | pugi::format_no_declaration);
        return true;
    };
    return static_cast<bool>(package.saveAs(targetPath, replaced));
}

template <typename Body> double millisecondsOf(Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int usage()
{
    std::fprintf(stderr, "usage: docx_roundtrip_bench [--repeat N] [--only engine|bare] --out FOLDER FILE...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int repeat = 5;
    std::string only;
    fs::path outFolder;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (argument == "--out" && i + 1 < argc) {
            outFolder = argv[++i];
        } else {
            files.push_back(argument);
        }
    }
    if (outFolder.empty() || files.empty()) {
        return usage();
    }
    fs::create_directories(outFolder / "engine");
    fs::create_directories(outFolder / "bare");

    const core::JobSettings job = benchJob();
    docx::NativeAutomation automation;
    CountingDialogs dialogs;
    int failures = 0;
    for (const std::string& file : files) {
        const std::string name = fs::path(file).filename().string();
        const QString engineTarget = QString::fromStdString((outFolder / "engine" / name).string());
        const std::string bareTarget = (outFolder / "bare" / name).string();
        std::vector<double> engineTimes;
        std::vector<double> bareTimes;
        for (int r = 0; r < repeat; ++r) {
            if (only != "bare") {
                engineTimes.push_back(millisecondsOf(
                    [&] { engine::ChangeFont(automation, dialogs, job, QString::fromStdString(file), engineTarget); }));
            }
            if (only != "engine") {
                bool done = false;
                bareTimes.push_back(millisecondsOf([&] { done = bareRoundTrip(file, bareTarget); }));
                failures += done ? 0 : 1;
            }
        }
        std::printf("%s\t%.3f\t%.3f\n", file.c_str(), median(engineTimes), median(bareTimes));
    }
    failures += dialogs.reports;
    if (failures > 0) {
        std::fprintf(stderr, "%d runs failed\n", failures);
        return 1;
    }
    return 0;
}
