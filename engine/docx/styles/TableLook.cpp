/*
 * Works out which table style conditions apply to a cell, for StyleSheet::tableStyleSize.
 * TablePlaces finds a paragraph's cell and row, with their counts, and caches each table's row
 * numbering. It reads w:tblLook to see which edges and bands the table shows; without tblLook it
 * gathers the conditions recorded in w:cnfStyle instead. conditionsOf then turns a place and the
 * style's band sizes into condition names, weakest first.
 */
#include "engine/docx/styles/TableLook.h"

#include "engine/shared/TreeWalk.h"
#include "engine/shared/ValueText.h"

#include <cstdlib>

namespace docx {

namespace {

// w:cnfStyle's w:val lists these as '0' or '1', in this order.
constexpr std::string_view recordedConditions[] = {"firstRow",  "lastRow",   "firstCol",  "lastCol",
                                                   "band1Vert", "band2Vert", "band1Horz", "band2Horz",
                                                   "nwCell",    "neCell",    "swCell",    "seCell"};

// w:tblLook's w:val bits (Word 2007), for producers that write no attributes.
constexpr unsigned lookFirstRow = 0x0020;
constexpr unsigned lookLastRow = 0x0040;
constexpr unsigned lookFirstColumn = 0x0080;
constexpr unsigned lookLastColumn = 0x0100;
constexpr unsigned lookNoRowBands = 0x0200;
constexpr unsigned lookNoColumnBands = 0x0400;

// The elements named local directly below parent, or inside content controls and
// custom XML wrapped around them (w:sdt/w:sdtContent, w:customXml).
std::vector<pugi::xml_node> childrenThrough(pugi::xml_node parent, std::string_view local, const Names& names)
{
    std::vector<pugi::xml_node> found;
    // Returning false keeps the walk out of a match and out of anything but the three wrappers, so
    // the rows of a nested table are never collected.
    walkElements(parent, [&](pugi::xml_node node) {
        const std::string_view name = names.local(node, Ns::W);
        if (name == local) {
            found.push_back(node);
            return false;
        }
        return name == "sdt" || name == "sdtContent" || name == "customXml";
    });
    return found;
}

pugi::xml_node ancestorNamed(pugi::xml_node node, pugi::xml_node stop, std::string_view local, const Names& names)
{
    // The search starts at node itself and stops before stop; a null node, or no match below stop,
    // gives a null node.
    for (; node && node != stop; node = node.parent()) {
        if (names.is(node, Ns::W, local)) {
            return node;
        }
    }
    return {};
}

bool lookFlag(pugi::xml_node look, std::string_view local, unsigned bit, const Names& names)
{
    if (const pugi::xml_attribute flag = names.attribute(look, local)) {
        return isOn(flag.value());
    }
    // Attributes win over the hex w:val: "04A0", that is 0x04A0, sets firstRow, firstColumn and
    // noVBand. An absent val parses as 0, with every bit off.
    return (std::strtoul(names.attribute(look, "val").value(), nullptr, 16) & bit) != 0;
}

void addRecorded(pugi::xml_node properties, const Names& names, std::vector<std::string_view>& conditions)
{
    const std::string_view bits = names.attribute(names.child(properties, "cnfStyle"), "val").value();
    // Each '1' switches on the condition at its position; characters past the twelfth are ignored,
    // and a shorter value covers fewer conditions.
    for (std::size_t i = 0; i < bits.size() && i < std::size(recordedConditions); ++i) {
        if (bits[i] == '1') {
            conditions.push_back(recordedConditions[i]);
        }
    }
}

} // namespace

// Numbers a table's rows once, in document order from 0, and caches them by the table node's
// address for later cells of the same table.
const TablePlaces::Rows& TablePlaces::rowsOf(pugi::xml_node table, const Names& names)
{
    const auto known = m_rows.find(table.internal_object());
    if (known != m_rows.end()) {
        return known->second;
    }
    Rows& rows = m_rows[table.internal_object()];
    for (pugi::xml_node row : childrenThrough(table, "tr", names)) {
        rows.index.emplace(row.internal_object(), rows.count++);
    }
    return rows;
}

TableCellPlace TablePlaces::placeOf(pugi::xml_node paragraph, pugi::xml_node table, const Names& names)
{
    TableCellPlace place;
    // A paragraph outside every cell of this table gives a null cell and row, and the row lookup
    // then finds nothing.
    const pugi::xml_node cell = ancestorNamed(paragraph, table, "tc", names);
    const pugi::xml_node row = ancestorNamed(cell, table, "tr", names);
    const Rows& rows = rowsOf(table, names);
    if (const auto found = rows.index.find(row.internal_object()); found != rows.index.end()) {
        place.row = found->second;
        place.rows = rows.count;
    }
    const std::vector<pugi::xml_node> cells = childrenThrough(row, "tc", names);
    // The column is the cell's position among its row's w:tc elements; a cell spanning several
    // grid columns still counts as one.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == cell) {
            place.column = static_cast<int>(i);
            place.columns = static_cast<int>(cells.size());
        }
    }
    const pugi::xml_node look = names.child(names.child(table, "tblPr"), "tblLook");
    // Without w:tblLook, the conditions recorded in w:cnfStyle on the paragraph, cell and row are
    // used as they stand; with it, they are worked out from position.
    if (!look) {
        addRecorded(names.child(paragraph, "pPr"), names, place.recorded);
        addRecorded(names.child(cell, "tcPr"), names, place.recorded);
        addRecorded(names.child(row, "trPr"), names, place.recorded);
        return place;
    }
    place.firstRow = lookFlag(look, "firstRow", lookFirstRow, names);
    place.lastRow = lookFlag(look, "lastRow", lookLastRow, names);
    place.firstColumn = lookFlag(look, "firstColumn", lookFirstColumn, names);
    place.lastColumn = lookFlag(look, "lastColumn", lookLastColumn, names);
    place.rowBands = !lookFlag(look, "noHBand", lookNoRowBands, names);
    place.columnBands = !lookFlag(look, "noVBand", lookNoColumnBands, names);
    return place;
}

// Weakest first, as the word processor layers them: the whole table, row bands, column
// bands (a cell in both takes the column band's), first and last column, first and last
// row, then the corner cells.
std::vector<std::string_view> conditionsOf(const TableCellPlace& place, std::pair<int, int> bandSizes)
{
    std::vector<std::string_view> conditions{"wholeTable"};
    // Recorded conditions skip the band and edge logic; only wholeTable goes before them, and they
    // keep the order of the records.
    if (!place.recorded.empty()) {
        conditions.insert(conditions.end(), place.recorded.begin(), place.recorded.end());
        return conditions;
    }
    const bool inFirstRow = place.firstRow && place.row == 0;
    const bool inLastRow = place.lastRow && place.row == place.rows - 1;
    const bool inFirstColumn = place.firstColumn && place.column == 0;
    const bool inLastColumn = place.lastColumn && place.column == place.columns - 1;
    // Bands count from the first row (column) after a header row (column) that has its own formatting.
    if (place.rowBands && !inFirstRow && !inLastRow) {
        // With a header row and one row per band, row 1 gives band1Horz and row 2 band2Horz; with
        // two rows per band, rows 1 and 2 give band1Horz and rows 3 and 4 band2Horz.
        const int band = (place.row - (place.firstRow ? 1 : 0)) / bandSizes.first;
        conditions.push_back(band % 2 == 0 ? "band1Horz" : "band2Horz");
    }
    if (place.columnBands && !inFirstColumn && !inLastColumn) {
        const int band = (place.column - (place.firstColumn ? 1 : 0)) / bandSizes.second;
        conditions.push_back(band % 2 == 0 ? "band1Vert" : "band2Vert");
    }
    if (inFirstColumn) {
        conditions.push_back("firstCol");
    }
    if (inLastColumn) {
        conditions.push_back("lastCol");
    }
    if (inFirstRow) {
        conditions.push_back("firstRow");
    }
    if (inLastRow) {
        conditions.push_back("lastRow");
    }
    // A corner needs both its row and its column condition; a 1×1 table with all four looks on
    // gets all four corners.
    if (inFirstRow && inFirstColumn) {
        conditions.push_back("nwCell");
    }
    if (inFirstRow && inLastColumn) {
        conditions.push_back("neCell");
    }
    if (inLastRow && inFirstColumn) {
        conditions.push_back("swCell");
    }
    if (inLastRow && inLastColumn) {
        conditions.push_back("seCell");
    }
    return conditions;
}

} // namespace docx
