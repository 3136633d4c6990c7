// The designers' CSV sheets as the economy reads them (engine/content/csv_sheet.h). Problems are
// collected, never thrown, and each names the sheet; every cell can be asked for. Written back
// with every cell under a header quoted, the sheet reads to the same cells without a quoting
// problem.
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/csv_sheet.h"
#include "fuzz/fuzz_support.h"

namespace {

using Engine::CsvSheet;

constexpr const char* kFileName = "Fuzzed Sheet.csv";

std::string Quoted(const std::string& cell) {
  std::string out = "\"";
  for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string WrittenBack(const CsvSheet& sheet) {
  std::string text;
  const auto line = [&text](const auto& cells) {
    for (size_t i = 0; i < cells.size(); ++i) text += (i > 0 ? "," : "") + Quoted(std::string(cells[i]));
    text += "\r\n";
  };
  line(sheet.Headers());
  for (size_t row = 0; row < sheet.RowCount(); ++row) {
    std::vector<std::string_view> cells;
    for (size_t column = 0; column < sheet.Headers().size(); ++column) cells.push_back(sheet.Cell(row, column));
    line(cells);
  }
  return text;
}

void ExpectEveryRowAndProblemPlaced(const CsvSheet& sheet) {
  int previous = sheet.HeaderRow();
  for (size_t row = 0; row < sheet.RowCount(); ++row) {
    FUZZ_EXPECT(sheet.SheetRow(row) > previous, "data row " + std::to_string(row) + " is not below the row before it");
    previous = sheet.SheetRow(row);
    (void)sheet.IsBlankRow(row);
  }
  for (const std::string& error : sheet.Errors()) {
    FUZZ_EXPECT(error.rfind(std::string(kFileName) + ":", 0) == 0, "a problem does not name the sheet: " + error);
  }
  FUZZ_EXPECT(!sheet.Headers().empty() || !sheet.Errors().empty(), "a sheet without a header row was not reported");
}

// The problems the reader gives about quotes, as they end a problem line (a header may itself
// say "quote").
bool IsQuotingProblem(std::string_view error) {
  for (std::string_view problem : {"quoted cell is never closed", "text after the closing quote of a cell",
                                   "quote inside a cell that does not start with a quote"}) {
    if (error.size() >= problem.size() && error.substr(error.size() - problem.size()) == problem) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CsvSheet sheet = CsvSheet::Parse(kFileName, Fuzz::Text(data, size));
  ExpectEveryRowAndProblemPlaced(sheet);
  if (sheet.Headers().empty()) return 0;
  const CsvSheet again = CsvSheet::Parse(kFileName, WrittenBack(sheet));
  for (const std::string& error : again.Errors()) {
    FUZZ_EXPECT(!IsQuotingProblem(error), "the quoted copy has a quoting problem: " + error);
  }
  FUZZ_EXPECT(again.Headers() == sheet.Headers(), "the quoted copy has other headers");
  FUZZ_EXPECT(again.RowCount() == sheet.RowCount(), "the quoted copy has " + std::to_string(again.RowCount()) +
                                                        " rows, the sheet " + std::to_string(sheet.RowCount()));
  for (size_t row = 0; row < sheet.RowCount(); ++row) {
    for (size_t column = 0; column < sheet.Headers().size(); ++column) {
      FUZZ_EXPECT(again.Cell(row, column) == sheet.Cell(row, column),
                  "cell " + std::to_string(row) + "," + std::to_string(column) + " changed in the quoted copy");
    }
  }
  return 0;
}
