/*
 * Turns CSV text into a header row, data rows and a list of readable problems. Parse runs the
 * nested Parser over the text, takes the first record as the header and the rest as data, then
 * checks the header and row widths. All three steps add to one list of problems holding row
 * numbers and column indexes, which becomes text only at the end, once the headers that name the
 * columns are in place. Read loads a file's bytes and hands them to Parse.
 */
#include "engine/content/csv_sheet.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace Engine {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// Splits the text into records of cells in one pass. A record ends at CRLF, LF or a lone CR
// outside quotes; inside quotes every character, line breaks included, belongs to the cell.
class CsvSheet::Parser {
 public:
  Parser(std::string_view text, std::vector<Problem>& problems) : text_(text), problems_(problems) {
    // substr clamps to the text's length, so a text shorter than the mark just compares unequal.
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) pos_ = kByteOrderMark.size();
  }

  std::vector<Row> Records() {
    std::vector<Row> records;
    int sheetRow = 0;
    while (!AtEnd()) {
      // Counts records and empty lines alike, but not line breaks inside quotes. For
      // "\nid,hp\n\n5,9" the header gets row 2 and the data record row 4.
      ++sheetRow;
      if (AtLineEnd()) {
        SkipLineEnd();
        continue;
      }
      records.push_back(Record(sheetRow));
    }
    return records;
  }

 private:
  Row Record(int sheetRow) {
    Row row{sheetRow, {}};
    while (true) {
      // Runs at least once, and again after each comma, so "a,b," yields three cells, the last one
      // empty.
      row.cells.push_back(Cell(sheetRow, row.cells.size()));
      if (AtEnd() || text_[pos_] != ',') break;
      ++pos_;
    }
    // Cell stops only at a comma, a line end or the end of the text, and the loop has used up the
    // commas, so the next record starts right after this line end.
    SkipLineEnd();
    return row;
  }

  std::string Cell(int sheetRow, size_t column) {
    if (!AtEnd() && text_[pos_] == '"') return QuotedCell(sheetRow, column);
    return PlainCell(sheetRow, column);
  }

  std::string PlainCell(int sheetRow, size_t column) {
    const size_t start = pos_;
    SkipToCellEnd();
    std::string cell(text_.substr(start, pos_ - start));
    if (cell.find('"') != std::string::npos) {
      Report(sheetRow, column, "quote inside a cell that does not start with a quote");
    }
    return cell;
  }

  // Starts on the opening quote. A doubled quote becomes one and a single quote closes the cell:
  // "a""b" in the text gives a"b. An unclosed cell runs to the end of the text and keeps what was
  // gathered.
  std::string QuotedCell(int sheetRow, size_t column) {
    ++pos_;
    std::string cell;
    while (true) {
      if (AtEnd()) {
        Report(sheetRow, column, "quoted cell is never closed");
        return cell;
      }
      const char c = text_[pos_++];
      if (c != '"') {
        cell += c;
      } else if (!AtEnd() && text_[pos_] == '"') {
        cell += '"';
        ++pos_;
      } else {
        break;
      }
    }
    // Stray text up to the next comma or line end is reported and left out of the cell, so the
    // following cells keep their columns.
    if (!AtEnd() && !AtCellEnd()) {
      Report(sheetRow, column, "text after the closing quote of a cell");
      SkipToCellEnd();
    }
    return cell;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // Reads text_[pos_] unchecked, as does AtCellEnd, so callers test AtEnd first.
  bool AtLineEnd() const { return text_[pos_] == '\r' || text_[pos_] == '\n'; }
  bool AtCellEnd() const { return text_[pos_] == ',' || AtLineEnd(); }

  void SkipToCellEnd() {
    while (!AtEnd() && !AtCellEnd()) ++pos_;
  }

  // Takes one line break at most, CR before LF, so CRLF counts once while a second break remains
  // to be counted as an empty line.
  void SkipLineEnd() {
    if (!AtEnd() && text_[pos_] == '\r') ++pos_;
    if (!AtEnd() && text_[pos_] == '\n') ++pos_;
  }

  void Report(int sheetRow, size_t column, std::string text) {
    problems_.push_back(Problem{sheetRow, column, std::move(text)});
  }

  std::string_view text_;
  std::vector<Problem>& problems_;
  size_t pos_ = 0;
};

CsvSheet CsvSheet::Parse(std::string fileName, std::string_view text) {
  CsvSheet sheet;
  sheet.fileName_ = std::move(fileName);
  std::vector<Problem> problems;
  std::vector<Row> records = Parser(text, problems).Records();
  if (records.empty()) {
    sheet.errors_.push_back(sheet.ErrorAt(1, "1", "the sheet has no header row"));
    return sheet;
  }
  sheet.headerRow_ = records.front().sheetRow;
  sheet.headers_ = std::move(records.front().cells);
  sheet.rows_.assign(std::make_move_iterator(records.begin() + 1),
                     std::make_move_iterator(records.end()));
  // Both checks read headers_ and rows_, so they must follow the moves above.
  sheet.CheckHeader(problems);
  sheet.CheckRowWidths(problems);
  // The checks append after the parser's problems, so sorting restores file order. Being stable,
  // it keeps the parser's findings first within a row.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const Problem& a, const Problem& b) { return a.sheetRow < b.sheetRow; });
  for (const Problem& problem : problems) {
    sheet.errors_.push_back(
        sheet.ErrorAt(problem.sheetRow, sheet.ColumnLabel(problem.column), problem.text));
  }
  return sheet;
}

CsvSheet CsvSheet::Read(const std::string& path) {
  // Binary mode passes line ends on untranslated; the parser handles each kind itself.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    CsvSheet sheet;
    sheet.fileName_ = path;
    sheet.errors_.push_back(path + ": cannot be opened");
    return sheet;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return Parse(path, text);
}

std::optional<size_t> CsvSheet::FindColumn(std::string_view header) const {
  const auto found = std::find(headers_.begin(), headers_.end(), header);
  if (found == headers_.end()) return std::nullopt;
  return static_cast<size_t>(found - headers_.begin());
}

// The view points into the sheet's own string, so it must not outlive the sheet. Only `column` is
// range-checked, not `row`.
std::string_view CsvSheet::Cell(size_t row, size_t column) const {
  const std::vector<std::string>& cells = rows_[row].cells;
  return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
}

// A line such as ",," is kept as a data row and is blank here, whereas an empty line never becomes
// a row.
bool CsvSheet::IsBlankRow(size_t row) const {
  const std::vector<std::string>& cells = rows_[row].cells;
  return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) { return cell.empty(); });
}

std::string CsvSheet::ColumnLabel(size_t column) const {
  if (column < headers_.size() && !headers_[column].empty()) return headers_[column];
  return std::to_string(column + 1);
}

std::string CsvSheet::ErrorAt(int sheetRow, std::string_view columnLabel,
                              std::string_view problem) const {
  return fileName_ + ":" + std::to_string(sheetRow) + ":" + std::string(columnLabel) + ": " +
         std::string(problem);
}

std::string CsvSheet::CellError(size_t row, size_t column, std::string_view problem) const {
  return ErrorAt(SheetRow(row), ColumnLabel(column), problem);
}

// One pass with the first column of each header at hand: a sheet of many thousand columns
// would otherwise take a search of the header row per column.
void CsvSheet::CheckHeader(std::vector<Problem>& problems) const {
  // The keys are views into headers_, which stays unchanged while the map lives.
  std::unordered_map<std::string_view, size_t> firstColumn;
  for (size_t column = 0; column < headers_.size(); ++column) {
    if (headers_[column].empty()) continue;
    // try_emplace keeps the earliest column, so with the same header in columns 1, 3 and 5, both
    // later ones are reported against column 1.
    const auto [first, added] = firstColumn.try_emplace(headers_[column], column);
    if (!added) {
      problems.push_back(Problem{headerRow_, column,
                                 "column " + std::to_string(column + 1) +
                                     " has the same header as column " +
                                     std::to_string(first->second + 1)});
    }
  }
}

// With a header of 3 cells, a row of 5 is reported at index 3, labelled "4", and a row of 2 at
// index 2, labelled with the third header.
void CsvSheet::CheckRowWidths(std::vector<Problem>& problems) const {
  const size_t width = headers_.size();
  for (const Row& row : rows_) {
    const size_t cells = row.cells.size();
    if (cells == width) continue;
    const std::string counts = "the row has " + std::to_string(cells) + " cells, the header " +
                               std::to_string(width);
    // Name the first cell too many (it has no header) or the first one missing.
    problems.push_back(Problem{row.sheetRow, std::min(cells, width), counts});
  }
}

}  // namespace Engine
