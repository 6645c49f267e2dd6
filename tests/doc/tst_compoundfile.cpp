// The compound file container: reading streams, patching them in place, and refusing
// damaged files. Patched files are also read by an independent reader where present.

#include "CompoundFileFixture.h"
#include "OleFileReader.h"
#include "engine/doc/container/CompoundFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <set>

using cfbfixture::Bytes;
using cfbfixture::Made;
using cfbfixture::patterned;
using cfbfixture::Stream;

using Streams = std::vector<Stream>;
using Corruption = std::function<void(Made&)>;
// Both aliases are used as QTest data column types, which QFETCH can carry only once they are
// registered as metatypes.
Q_DECLARE_METATYPE(Streams)
Q_DECLARE_METATYPE(Corruption)

namespace {

// A lowercase hex SHA-256, the form compared against the independent reader's hash column.
QByteArray sha256(const Bytes& bytes)
{
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex();
}

// A file that does not open gives empty bytes, not an error, so the caller only notices through
// what the container makes of them.
Bytes readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

// Returns the written path, or an empty string when the file cannot be opened or is only partly
// written.
QString writeFile(const QTemporaryDir& dir, const QString& name, const Bytes& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        return {};
    }
    return path;
}

// Every stream path with its expected contents after the replacements.
std::map<std::string, Bytes> expectedStreams(const Streams& streams, const Streams& replacements)
{
    // Replacements are applied last, so they win over the originals. Example, "emptied, and an
    // empty one filled": Data maps to no bytes, Empty to 70 patterned bytes, and the other five
    // streams keep their contents.
    std::map<std::string, Bytes> expected;
    for (const Stream& stream : streams) {
        expected[stream.path] = stream.contents;
    }
    for (const Stream& replacement : replacements) {
        expected[replacement.path] = replacement.contents;
    }
    return expected;
}

// The independent reader sees exactly these streams with these contents.
void compareWithOleFile(const QString& path, const std::map<std::string, Bytes>& expected)
{
    const olefilereader::Listing listing = olefilereader::read({path}).value(path);
    QVERIFY2(listing.failure.isEmpty(), qPrintable(listing.failure));
    // With equal counts and every expected name found, the reader lists no extra stream; the size
    // and hash are then checked for each stream.
    QCOMPARE(listing.streams.size(), static_cast<qsizetype>(expected.size()));
    for (const auto& [name, contents] : expected) {
        const auto found = listing.streams.constFind(QString::fromStdString(name));
        QVERIFY2(found != listing.streams.constEnd(), name.c_str());
        QCOMPARE(found->first, static_cast<qint64>(contents.size()));
        QCOMPARE(found->second, sha256(contents));
    }
}

// Seven streams. WordDocument, Data and Contents are above 4096 bytes, and the rest are below it,
// including one empty stream. The set also has a name starting with byte 0x05 and nested storages
// under ObjectPool.
Streams documentLike()
{
    return {{"WordDocument", patterned(10000, 1)},
            {"1Table", patterned(3000, 2)},
            {"Data", patterned(6000, 3)},
            {"\x05SummaryInformation", patterned(200, 4)},
            {"Empty", {}},
            {"ObjectPool/_1/\x01Ole", patterned(20, 5)},
            {"ObjectPool/_1/Contents", patterned(5000, 6)}};
}

} // namespace

// Each test builds its file with the cfbfixture maker, which also reports entry indices and the
// sectors each owner holds. This lets tests corrupt or compare bytes at exact places.
class TestCompoundFile : public QObject {
    Q_OBJECT

private slots:
    void readStreams_data();
    void readStreams();
    void withStreams_keepsTheRest_data();
    void withStreams_keepsTheRest();
    void withStreams_refusesWhatIsNotAStream_data();
    void withStreams_refusesWhatIsNotAStream();
    void damagedFile_fails_data();
    void damagedFile_fails();
    void realDocuments_readAndPatch();
};

void TestCompoundFile::readStreams_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<Streams>("streams");
    QTest::newRow("version 3, regular and mini streams, storages") << 3 << documentLike();
    QTest::newRow("version 4, regular and mini streams, storages") << 4 << documentLike();
    // U+00E9 and U+1F600 (a surrogate pair in the file) come back as UTF-8.
    QTest::newRow("names beyond ASCII") << 3
                                        << Streams{{"R\xC3\xA9sum\xC3\xA9", patterned(100, 7)},
                                                   {"Smile\xF0\x9F\x98\x80", patterned(5000, 8)}};
    // The 4096-byte stream must sit in regular sectors and the 4095-byte one in the mini stream,
    // and both must read back whole.
    QTest::newRow("exactly the cutoff and one below")
        << 3 << Streams{{"AtCutoff", patterned(4096, 9)}, {"BelowCutoff", patterned(4095, 10)}};
}

void TestCompoundFile::readStreams()
{
    QFETCH(int, version);
    QFETCH(Streams, streams);
    // The fixture takes the version as std::uint16_t, hence the cast from the int column.
    const Made made = cfbfixture::makeCompoundFile(streams, static_cast<std::uint16_t>(version));
    const docx::Result<cfb::CompoundFile> file = cfb::CompoundFile::open(made.bytes);
    QVERIFY2(file, file.description().c_str());
    for (const Stream& stream : streams) {
        QVERIFY2(file->hasStream(stream.path), stream.path.c_str());
        const docx::Result<Bytes> read = file->readStream(stream.path);
        QVERIFY2(read, read.description().c_str());
        QVERIFY2(*read == stream.contents, stream.path.c_str());
    }
    const std::vector<std::string> paths = file->entryPaths();
    // entryIndex lists every entry the fixture wrote, storages included. Each one must appear
    // exactly once in entryPaths() and be a storage exactly when it is not a stream.
    for (const auto& [path, index] : made.entryIndex) {
        QVERIFY2(std::count(paths.begin(), paths.end(), path) == 1, path.c_str());
        QCOMPARE(file->hasStorage(path), !file->hasStream(path));
    }
    // Together with the loop above, equal sizes mean entryPaths() reports nothing the fixture did
    // not write.
    QCOMPARE(paths.size(), made.entryIndex.size());
    // An absent path is neither a stream nor readable: readStream gives a failed Result.
    QVERIFY(!file->hasStream("Missing") && !file->readStream("Missing"));
}

void TestCompoundFile::withStreams_keepsTheRest_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<Streams>("streams");
    QTest::addColumn<Streams>("replacements");
    const Streams doc = documentLike();
    // An empty streams argument means documentLike(); only the miniFAT and DIFAT rows pass their
    // own set.
    auto row = [&](const char* name, int version, Streams replacements, Streams streams = {}) {
        QTest::newRow(name) << version << (streams.empty() ? doc : streams) << replacements;
    };
    row("same size, regular", 3, {{"WordDocument", patterned(10000, 21)}});
    row("same size, mini", 3, {{"1Table", patterned(3000, 22)}});
    row("regular grows", 3, {{"WordDocument", patterned(14000, 23)}});
    row("regular shrinks", 3, {{"WordDocument", patterned(5000, 24)}});
    row("mini grows, and the mini stream with it", 3, {{"1Table", patterned(3900, 25)}});
    row("mini shrinks", 3, {{"1Table", patterned(100, 26)}});
    row("mini grows past the cutoff", 3, {{"1Table", patterned(9000, 27)}});
    row("regular shrinks below the cutoff", 3, {{"Data", patterned(300, 28)}});
    row("emptied, and an empty one filled", 3, {{"Data", {}}, {"Empty", patterned(70, 29)}});
    row("stream in a storage, and two at once", 3,
        {{"ObjectPool/_1/Contents", patterned(7000, 30)}, {"WordDocument", patterned(12000, 31)}});
    // 160 sectors of 512 bytes outgrow the one FAT sector (128 entries).
    row("grows past the FAT", 3, {{"WordDocument", patterned(160 * 512, 32)}});
    // Three streams of 63 mini sectors each outgrow one miniFAT sector (128 entries).
    row("grows past the miniFAT", 3,
        {{"A", patterned(4000, 33)}, {"B", patterned(4000, 34)}, {"C", patterned(4000, 35)}},
        {{"A", patterned(1000, 36)},
         {"B", patterned(1000, 37)},
         {"C", patterned(1000, 38)},
         {"D", patterned(600, 39)}});
    // 7.5 MB needs 115 FAT sectors: more than the header's 109 entries list.
    row("grows past the header's FAT list", 3, {{"WordDocument", patterned(7'500'000, 40)}});
    // The fixture's 7.2 MB file has one DIFAT sector (127 entries); 16 MB needs a second.
    row("grows past the DIFAT", 3, {{"Big", patterned(16'000'000, 41)}}, {{"Big", patterned(7'200'000, 42)}});
    // Version 4 files use 4096-byte sectors, so growth and mini-stream changes are checked with
    // the other sector size too.
    row("version 4, regular and mini grow", 4,
        {{"WordDocument", patterned(20000, 43)}, {"1Table", patterned(3500, 44)}});
    // 1Table goes from 3000 to 5000 bytes and must leave the mini stream, while Data goes from
    // 6000 to 10 bytes and must enter it.
    row("version 4, across the cutoff both ways", 4, {{"1Table", patterned(5000, 45)}, {"Data", patterned(10, 46)}});
}

// Patches a fixture, then checks three things in order: the reopened result reads every expected
// stream, sectors outside the allowed owners are unchanged, and, when olefile is present, the
// independent reader agrees.
void TestCompoundFile::withStreams_keepsTheRest()
{
    QFETCH(int, version);
    QFETCH(Streams, streams);
    QFETCH(Streams, replacements);
    const Made made = cfbfixture::makeCompoundFile(streams, static_cast<std::uint16_t>(version));
    const docx::Result<cfb::CompoundFile> file = cfb::CompoundFile::open(made.bytes);
    QVERIFY2(file, file.description().c_str());
    std::vector<cfb::StreamReplacement> asked;
    for (const Stream& replacement : replacements) {
        asked.push_back({replacement.path, replacement.contents});
    }
    // withStreams returns the bytes of a whole new file; the result is checked by reopening it,
    // not by reading the old object.
    const docx::Result<Bytes> patched = file->withStreams(asked);
    QVERIFY2(patched, patched.description().c_str());

    const std::map<std::string, Bytes> expected = expectedStreams(streams, replacements);
    const docx::Result<cfb::CompoundFile> reopened = cfb::CompoundFile::open(*patched);
    QVERIFY2(reopened, reopened.description().c_str());
    // The vectors are compared whole, so patching must keep every entry with the same name and in
    // the same order.
    QCOMPARE(reopened->entryPaths(), file->entryPaths());
    for (const auto& [path, contents] : expected) {
        const docx::Result<Bytes> read = reopened->readStream(path);
        QVERIFY2(read && *read == contents, path.c_str());
    }

    // Only the tables, the directory, the mini stream and the replaced streams' own
    // sectors may change; growth goes after the old end.
    std::set<std::uint32_t> mayChange;
    // An owner the fixture did not record adds no sectors; the find guards each lookup.
    for (const char* owner : {"tables", "directory", "mini stream"}) {
        const auto found = made.sectors.find(owner);
        if (found != made.sectors.end()) {
            mayChange.insert(found->second.begin(), found->second.end());
        }
    }
    for (const Stream& replacement : replacements) {
        const auto found = made.sectors.find(replacement.path);
        if (found != made.sectors.end()) {
            mayChange.insert(found->second.begin(), found->second.end());
        }
    }
    const std::uint32_t size = cfbfixture::sectorSize(made.bytes);
    // Because the patched file is at least as long, every old sector offset is still inside it for
    // the comparison below.
    QVERIFY(patched->size() >= made.bytes.size());
    // Walks the old file's sectors by id until an offset passes its end. Each sector outside
    // mayChange must match the patched file byte for byte over one sector's length.
    for (std::uint32_t id = 0; cfbfixture::sectorOffset(made.bytes, id) < made.bytes.size(); ++id) {
        const auto at = static_cast<std::ptrdiff_t>(cfbfixture::sectorOffset(made.bytes, id));
        if (!mayChange.count(id)) {
            QVERIFY2(std::equal(made.bytes.begin() + at, made.bytes.begin() + at + size, patched->begin() + at),
                     qPrintable(QStringLiteral("sector %1 changed").arg(id)));
        }
    }

    // All in-process checks have already run, so a missing olefile only drops the cross-check.
    if (!olefilereader::available()) {
        QSKIP("python3-olefile is not installed: the independent reader is not asked");
    }
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("patched.cfb"), *patched);
    QVERIFY(!path.isEmpty());
    compareWithOleFile(path, expected);
}

void TestCompoundFile::withStreams_refusesWhatIsNotAStream_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such stream") << QStringList{"Missing"} << "no stream \"Missing\"";
    // documentLike has ObjectPool only as a storage, so the entry exists but is not a stream.
    QTest::newRow("a storage") << QStringList{"ObjectPool"} << "no stream \"ObjectPool\"";
    // Naming a real stream twice in one call is refused as well.
    QTest::newRow("one stream twice") << QStringList{"Data", "Data"} << "replaced twice";
}

void TestCompoundFile::withStreams_refusesWhatIsNotAStream()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, reason);
    const docx::Result<cfb::CompoundFile> file =
        cfb::CompoundFile::open(cfbfixture::makeCompoundFile(documentLike()).bytes);
    QVERIFY(file);
    std::vector<cfb::StreamReplacement> asked;
    for (const QString& path : paths) {
        // The contents do not matter; the refusal must come from the paths alone.
        asked.push_back({path.toStdString(), patterned(10, 0)});
    }
    const docx::Result<Bytes> patched = file->withStreams(asked);
    QVERIFY(!patched);
    // Only a substring of the description is required, so the message may carry more context.
    QVERIFY2(QString::fromStdString(patched.description()).contains(reason), patched.description().c_str());
}

void TestCompoundFile::damagedFile_fails_data()
{
    using namespace cfbfixture;
    QTest::addColumn<Corruption>("corrupt");
    QTest::addColumn<QString>("reason");
    // In the fixture: WordDocument and Data are regular (10 sectors each), 1Table and
    // Obj/Inner live in the mini stream.
    auto entry = [](Made& made, const char* path) { return entryOffset(made.bytes, made.entryIndex.at(path)); };
    // Entry 0 is the root. Its field at 0x4C is its child, the top of the directory tree that the
    // tree rows corrupt.
    auto top = [](Made& made) { return read32(made.bytes, entryOffset(made.bytes, 0) + 0x4C); };
    // 300 bytes cannot hold even the 512-byte header.
    QTest::newRow("truncated header") << Corruption([](Made& m) { m.bytes.resize(300); }) << "cut short";
    QTest::newRow("not a compound file") << Corruption([](Made& m) { m.bytes[0] = 'P'; }) << "not a compound file";
    // Header byte 0x1E is the sector shift; 10 would mean 1024-byte sectors, which neither version
    // uses.
    QTest::newRow("unsupported sector size")
        << Corruption([](Made& m) { m.bytes[0x1E] = 10; }) << "unsupported compound file version";
    // Header field 0x2C counts FAT sectors; 100000 of them cannot fit in this small file.
    QTest::newRow("more FAT sectors than the file holds")
        << Corruption([](Made& m) { write32(m.bytes, 0x2C, 100000); }) << "FAT sectors";
    // The FAT entry of WordDocument's last sector points back to its first, so following the chain
    // would never end.
    QTest::newRow("loop in the FAT") << Corruption([](Made& m) {
        const std::vector<std::uint32_t>& chain = m.sectors.at("WordDocument");
        write32(m.bytes, fatEntryOffset(m.bytes, chain.back()), chain.front());
    }) << "loops";
    // WordDocument's first FAT entry names a sector far beyond the file's end.
    QTest::newRow("FAT points past the end") << Corruption([](Made& m) {
        write32(m.bytes, fatEntryOffset(m.bytes, m.sectors.at("WordDocument").front()), 0x00FFFFF0);
    }) << "outside the file";
    // Offset 0x74 of a directory entry is its starting sector; Data is made to start where
    // WordDocument starts.
    QTest::newRow("two streams share sectors") << Corruption([entry](Made& m) {
        write32(m.bytes, entry(m, "Data") + 0x74, m.sectors.at("WordDocument").front());
    }) << "runs into another chain";
    // Offset 0x78 is the stream size; 50000 bytes need far more than the 10 sectors in
    // WordDocument's chain.
    QTest::newRow("size larger than the chain")
        << Corruption([entry](Made& m) { write32(m.bytes, entry(m, "WordDocument") + 0x78, 50000); })
        << "larger than its chain";
    // 1Table's starting mini sector becomes 500, but the mini stream holds only 300 + 100 = 400
    // bytes, which is 7 mini sectors of 64 bytes.
    QTest::newRow("mini chain outside the mini stream")
        << Corruption([entry](Made& m) { write32(m.bytes, entry(m, "1Table") + 0x74, 500); }) << "outside the file";
    // The root entry's size is the mini stream's size, and 100000 bytes outgrow the root's chain.
    QTest::newRow("mini stream larger than its chain")
        << Corruption([](Made& m) { write32(m.bytes, entryOffset(m.bytes, 0) + 0x78, 100000); })
        << "larger than its chain";
    // Cutting 300 bytes off the end leaves the last sector partly outside the file.
    QTest::newRow("file cut short inside a stream")
        << Corruption([](Made& m) { m.bytes.resize(m.bytes.size() - 300); }) << "cut short";
    // The top entry's left sibling (0x44) is set to itself, so a tree walk would visit it again
    // and again.
    QTest::newRow("directory loop") << Corruption([top](Made& m) {
        write32(m.bytes, entryOffset(m.bytes, top(m)) + 0x44, top(m));
    }) << "loops";
    // The top entry's right sibling (0x48) becomes 9999, an index past the directory's entries.
    QTest::newRow("directory entry out of range")
        << Corruption([top](Made& m) { write32(m.bytes, entryOffset(m.bytes, top(m)) + 0x48, 9999); })
        << "does not exist";
    // Object type 0 at 0x42 marks an entry as unused, yet Data stays linked into the tree.
    QTest::newRow("unused entry linked into the tree")
        << Corruption([entry](Made& m) { m.bytes[entry(m, "Data") + 0x42] = 0; }) << "not a stream or a storage";
    QTest::newRow("two entries with one name") << Corruption([entry](Made& m) {
        // "Data" becomes "Obj", the storage's name beside it.
        const std::size_t at = entry(m, "Data");
        m.bytes[at + 4] = 0;
        m.bytes[at + 5] = 0;
        m.bytes[at] = 'O';
        m.bytes[at + 2] = 'b';
        m.bytes[at + 4] = 'j';
        m.bytes[at + 6] = 0;
        // Names are UTF-16LE from offset 0, and 0x40 holds the name's length in bytes including
        // the terminator. "Obj" is 3 characters plus a zero, so 4 × 2 = 8.
        m.bytes[at + 0x40] = 8;
    }) << "two entries named \"Obj\"";
    // Header field 0x30 is the directory's first sector; 0xFFFFFFFE ends a chain at once, leaving
    // the directory with no sectors.
    QTest::newRow("no directory") << Corruption([](Made& m) { write32(m.bytes, 0x30, 0xFFFFFFFE); }) << "no directory";
}

void TestCompoundFile::damagedFile_fails()
{
    QFETCH(Corruption, corrupt);
    QFETCH(QString, reason);
    Made made = cfbfixture::makeCompoundFile({{"WordDocument", patterned(5000, 1)},
                                              {"1Table", patterned(300, 2)},
                                              {"Obj/Inner", patterned(100, 3)},
                                              {"Data", patterned(5000, 4)}});
    // The untouched fixture must open, so each refusal comes from the corruption alone.
    QVERIFY(cfb::CompoundFile::open(made.bytes));
    corrupt(made);
    const docx::Result<cfb::CompoundFile> file = cfb::CompoundFile::open(made.bytes);
    QVERIFY(!file);
    QVERIFY2(QString::fromStdString(file.description()).contains(reason), file.description().c_str());
}

// Real documents nobody here made, read in place: every stream as the independent reader
// sees it, and a grown WordDocument that the independent reader reads back.
void TestCompoundFile::realDocuments_readAndPatch()
{
    // The folder comes from MARROWBY_CORPUS. When the variable is unset or the folder has no .doc
    // files, the test skips instead of failing.
    const QDir corpus(qEnvironmentVariable("MARROWBY_CORPUS") + QStringLiteral("/docx/bad"));
    const QStringList names = corpus.entryList({QStringLiteral("*.doc")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        QSKIP("no .doc files in the corpus");
    }
    if (!olefilereader::available()) {
        QSKIP("python3-olefile is not installed: the independent reader is not asked");
    }
    QStringList sources;
    for (const QString& name : names) {
        sources << corpus.filePath(name);
    }
    // One reader run lists all the originals before anything is patched.
    const QMap<QString, olefilereader::Listing> original = olefilereader::read(sources);
    QTemporaryDir dir;
    QStringList patchedPaths;
    QMap<QString, std::map<std::string, Bytes>> expected;
    for (const QString& source : sources) {
        const docx::Result<cfb::CompoundFile> file = cfb::CompoundFile::open(readFile(source));
        const olefilereader::Listing& listing = original[source];
        if (!file) {
            // Only a file the independent reader refuses too may fail here.
            QVERIFY2(!listing.failure.isEmpty(), qPrintable(source + ": " + file.description().c_str()));
            continue;
        }
        std::map<std::string, Bytes> streams;
        // Every stream the container reads must match the reader's hash, except in files the
        // reader itself could not read.
        for (const std::string& path : file->entryPaths()) {
            if (file->hasStream(path)) {
                const docx::Result<Bytes> read = file->readStream(path);
                QVERIFY2(read, read.description().c_str());
                streams[path] = *read;
                if (listing.failure.isEmpty()) {
                    QCOMPARE(listing.streams.value(QString::fromStdString(path)).second, sha256(*read));
                }
            }
        }
        // Files with no WordDocument stream are only read, not patched.
        if (!file->hasStream("WordDocument")) {
            continue;
        }
        Bytes grown = streams["WordDocument"];
        // The stream grows by 5000 bytes of 0x5A, so the patch must find room beyond the stream's
        // old chain.
        grown.resize(grown.size() + 5000, 0x5A);
        const docx::Result<Bytes> patched = file->withStreams({{"WordDocument", grown}});
        QVERIFY2(patched, qPrintable(source + ": " + patched.description().c_str()));
        streams["WordDocument"] = grown;
        // Each copy keeps its source's file name; names in one corpus folder are distinct, so
        // copies do not overwrite each other.
        const QString path = writeFile(dir, QFileInfo(source).fileName(), *patched);
        patchedPaths << path;
        expected[path] = streams;
    }
    // A second single run checks every patched copy. It must read cleanly, and each stream,
    // including the grown WordDocument, must hash as expected.
    const QMap<QString, olefilereader::Listing> patched = olefilereader::read(patchedPaths);
    for (const QString& path : patchedPaths) {
        const olefilereader::Listing& listing = patched[path];
        QVERIFY2(listing.failure.isEmpty(), qPrintable(path + ": " + listing.failure));
        for (const auto& [name, contents] : expected[path]) {
            QCOMPARE(listing.streams.value(QString::fromStdString(name)).second, sha256(contents));
        }
    }
}

// The slots run without a GUI application; the moc include provides the Q_OBJECT code for a class
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestCompoundFile)
#include "tst_compoundfile.moc"
