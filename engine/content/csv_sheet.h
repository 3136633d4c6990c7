// CSV sheets as the designers' spreadsheet exports them: a header row naming the columns, then
// one record per spreadsheet row. Quoted cells may hold commas, line breaks and "" for a quote;
// lines end in CRLF or LF; a UTF-8 byte-order mark is skipped. Problems are collected, never
// thrown, and each reads "<file>:<row>:<column>: <problem>" with rows numbered as the spreadsheet
// shows them (header = row 1) and the column named by its header (by its number when it has
// none), so a designer can go straight to the cell.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class CsvSheet {
 public:
  /// Parses `text`; `fileName` names the sheet in every problem. Empty lines are skipped but
  /// still counted as rows. Rows with more or fewer cells than the header are reported and kept.
  static CsvSheet Parse(std::string fileName, std::string_view text);
  /// Reads and parses the file at `path`; a file that cannot be opened gives an empty sheet with
  /// one problem naming the file.
  static CsvSheet Read(const std::string& path);

  const std::string& FileName() const { return fileName_; }
  /// Every problem found, in file order; empty when the sheet is well formed.
  const std::vector<std::string>& Errors() const { return errors_; }
  /// Header cells, in column order; empty when the sheet has no header row.
  const std::vector<std::string>& Headers() const { return headers_; }
  /// The spreadsheet row of the header: 1 unless empty lines come first.
  int HeaderRow() const { return headerRow_; }
  /// Index of the first column headed exactly `header`.
  std::optional<size_t> FindColumn(std::string_view header) const;

  /// Data rows, the header not counted.
  size_t RowCount() const { return rows_.size(); }
  /// Cell of data row `row` (< RowCount()); empty for a cell the row lacks.
  std::string_view Cell(size_t row, size_t column) const;
  /// True when every cell of data row `row` is empty (a spreadsheet's unused row).
  bool IsBlankRow(size_t row) const;
  /// The spreadsheet's number of data row `row` (the first data row is normally 2).
  int SheetRow(size_t row) const { return rows_[row].sheetRow; }

  /// The header of `column`, or its 1-based number when it has none.
  std::string ColumnLabel(size_t column) const;
  /// "<file>:<sheetRow>:<columnLabel>: <problem>".
  std::string ErrorAt(int sheetRow, std::string_view columnLabel, std::string_view problem) const;
  /// ErrorAt for a cell of data row `row`.
  std::string CellError(size_t row, size_t column, std::string_view problem) const;

 private:
  struct Row {
    int sheetRow = 0;
    std::vector<std::string> cells;
  };
  struct Problem {
    int sheetRow;
    size_t column;
    std::string text;
  };
  class Parser;

  void CheckHeader(std::vector<Problem>& problems) const;
  void CheckRowWidths(std::vector<Problem>& problems) const;

  std::string fileName_;
  int headerRow_ = 1;
  std::vector<std::string> headers_;
  std::vector<Row> rows_;
  std::vector<std::string> errors_;
};

}  // namespace Engine
