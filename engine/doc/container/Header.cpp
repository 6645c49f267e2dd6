/*
 * Reads and checks the fixed header of a compound file, and writes its allocation fields back.
 * readHeader accepts version 3 with 512-byte sectors or version 4 with 4096-byte sectors, and only
 * the mini stream geometry this code expects. It also tells a cut-short compound file apart from a
 * file that is not one. writeHeader rewrites the FAT, directory, miniFAT and DIFAT fields and
 * leaves every other header byte as it was.
 */
#include "engine/doc/container/Header.h"

#include "engine/doc/container/LittleEndian.h"

#include <algorithm>
#include <string>

namespace cfb {

namespace {

constexpr std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t headerSize = 512;
constexpr std::size_t difatOffset = 0x4C;

} // namespace

std::uint32_t Header::sectorsIn(std::uint64_t fileSize) const
{
    // The first sectorSize bytes are not counted as a sector, so a file no larger than that has
    // none.
    if (fileSize <= sectorSize) {
        return 0;
    }
    // Rounds up, so a partly present last sector counts: a 1300-byte file with 512-byte sectors
    // has 788 bytes past the first block, giving (788 + 511) / 512 = 2 sectors.
    const std::uint64_t count = (fileSize - sectorSize + sectorSize - 1) / sectorSize;
    // Capped so every counted id is at most maxRegular and the count fits 32 bits.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, sector::maxRegular + 1ull));
}

docx::Result<Header> readHeader(const Bytes& file)
{
    using Failed = docx::Result<Header>;
    // A file that starts with the signature but is shorter than 512 bytes gets the cut-short
    // message; any other file gets the not-a-compound-file one.
    if (file.size() < headerSize || !std::equal(std::begin(signature), std::end(signature), file.begin())) {
        return Failed::failure(file.size() < headerSize && file.size() >= 8 &&
                                       std::equal(std::begin(signature), std::end(signature), file.begin())
                                   ? "the compound file is cut short: its header is incomplete"
                                   : "not a compound file (OLE2 structured storage)");
    }
    const std::uint8_t* p = file.data();
    Header header;
    header.majorVersion = le::u16(p + 0x1A);
    const std::uint16_t byteOrder = le::u16(p + 0x1C);
    const std::uint16_t sectorShift = le::u16(p + 0x1E);
    const std::uint16_t miniSectorShift = le::u16(p + 0x20);
    if (byteOrder != 0xFFFE) {
        return Failed::failure("the compound file's header is damaged (byte order mark)");
    }
    // A shift of 9 means 512-byte sectors and a shift of 12 means 4096-byte ones.
    if (!((header.majorVersion == 3 && sectorShift == 9) || (header.majorVersion == 4 && sectorShift == 12))) {
        return Failed::failure("unsupported compound file version " + std::to_string(header.majorVersion) +
                               " with sectors of 2^" + std::to_string(sectorShift) + " bytes");
    }
    if (miniSectorShift != 6 || le::u32(p + 0x38) != miniStreamCutoff) {
        return Failed::failure("the compound file's header is damaged (mini stream geometry)");
    }
    header.sectorSize = 1u << sectorShift;
    // With 4096-byte sectors, the header's block is a whole sector, so a file between 512 and 4096
    // bytes is cut short.
    if (file.size() < header.sectorSize) {
        return Failed::failure("the compound file is cut short: its header is incomplete");
    }
    header.fatSectorCount = le::u32(p + 0x2C);
    header.firstDirectorySector = le::u32(p + 0x30);
    header.firstMiniFatSector = le::u32(p + 0x3C);
    header.miniFatSectorCount = le::u32(p + 0x40);
    header.firstDifatSector = le::u32(p + 0x44);
    header.difatSectorCount = le::u32(p + 0x48);
    // Only headerDifatEntries FAT sector ids fit in the header; any more are listed through the
    // DIFAT chain.
    for (std::size_t i = 0; i < headerDifatEntries; ++i) {
        header.difat[i] = le::u32(p + difatOffset + 4 * i);
    }
    return header;
}

void writeHeader(const Header& header, Bytes& file)
{
    // file must already hold the full 512-byte header, since the DIFAT array runs to its end. The
    // signature, version and geometry are not written and stay as read.
    std::uint8_t* p = file.data();
    le::put32(p + 0x2C, header.fatSectorCount);
    le::put32(p + 0x30, header.firstDirectorySector);
    le::put32(p + 0x3C, header.firstMiniFatSector);
    le::put32(p + 0x40, header.miniFatSectorCount);
    le::put32(p + 0x44, header.firstDifatSector);
    le::put32(p + 0x48, header.difatSectorCount);
    for (std::size_t i = 0; i < headerDifatEntries; ++i) {
        le::put32(p + difatOffset + 4 * i, header.difat[i]);
    }
}

} // namespace cfb
