#pragma once

#include "engine/shared/Names.h"

#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace docx {

// Where a paragraph sits in its table and which of the table style's conditional
// formats (w:tblStylePr) the table turns on.
struct TableCellPlace {
    int row = 0;
    int rows = 1;
    int column = 0;
    int columns = 1;
    bool firstRow = false;
    bool lastRow = false;
    bool firstColumn = false;
    bool lastColumn = false;
    bool rowBands = false;
    bool columnBands = false;
    // Without w:tblLook, the conditions recorded on the paragraph, cell or row
    // (w:cnfStyle), in the order of its w:val; empty when none is recorded.
    std::vector<std::string_view> recorded;
};

// Finds paragraphs' places, remembering each table's rows: a paragraph in row 9000 costs
// as little as one in row 1.
class TablePlaces {
public:
    TableCellPlace placeOf(pugi::xml_node paragraph, pugi::xml_node table, const Names& names);

private:
    struct Rows {
        std::unordered_map<pugi::xml_node_struct*, int> index;
        int count = 0;
    };
    const Rows& rowsOf(pugi::xml_node table, const Names& names);

    std::unordered_map<pugi::xml_node_struct*, Rows> m_rows;
};

// The w:tblStylePr types that apply to the place, weakest first; bandSizes are the
// rows and the columns per band.
std::vector<std::string_view> conditionsOf(const TableCellPlace& place, std::pair<int, int> bandSizes);

} // namespace docx
