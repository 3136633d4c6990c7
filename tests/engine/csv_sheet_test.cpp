// CSV sheets: quoting, line ends, the byte-order mark, row numbering as a spreadsheet shows it,
// and problems that name file, row and column.
#include "engine/content/csv_sheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using Engine::CsvSheet;
using testing::ElementsAre;

// Takes as many cells as the header has columns, so surplus cells of a long row do not show here.
// `row` counts data rows from 0, without the header.
std::vector<std::string> RowCells(const CsvSheet& sheet, size_t row) {
  std::vector<std::string> cells;
  for (size_t column = 0; column < sheet.Headers().size(); ++column) {
    cells.emplace_back(sheet.Cell(row, column));
  }
  return cells;
}

struct LayoutCase {
  const char* what;
  const char* text;
};

// One table written in five ways has to give identical headers, cells and row numbers. A
// byte-order mark that was not removed would stick to the first header, and "Level" would no
// longer match.
TEST(CsvSheetTest, LineEndsAndByteOrderMarkGiveTheSameSheet) {
  const LayoutCase cases[] = {
      {"LF with a trailing newline", "Level,Price\n0,10\n1,25\n"},
      {"LF without a trailing newline", "Level,Price\n0,10\n1,25"},
      {"CRLF", "Level,Price\r\n0,10\r\n1,25\r\n"},
      {"lone CR", "Level,Price\r0,10\r1,25\r"},
      {"byte-order mark", "\xEF\xBB\xBFLevel,Price\r\n0,10\r\n1,25\r\n"},
  };
  for (const LayoutCase& c : cases) {
    const CsvSheet sheet = CsvSheet::Parse("Pickaxe.csv", c.text);
    EXPECT_TRUE(sheet.Errors().empty()) << c.what;
    EXPECT_THAT(sheet.Headers(), ElementsAre("Level", "Price")) << c.what;
    ASSERT_EQ(sheet.RowCount(), 2u) << c.what;
    EXPECT_THAT(RowCells(sheet, 0), ElementsAre("0", "10")) << c.what;
    EXPECT_THAT(RowCells(sheet, 1), ElementsAre("1", "25")) << c.what;
    // Data row 1 is row 3 of the spreadsheet, because the header is row 1 and data row 0 is row 2.
    // If CRLF counted as two line ends, this would be 5.
    EXPECT_EQ(sheet.SheetRow(1), 3) << c.what;
  }
}

TEST(CsvSheetTest, QuotedCellsKeepCommasQuotesAndLineBreaks) {
  // Inside quotes a doubled quote stands for one quote, and a comma or line break is ordinary
  // text. The break comes back as the same two characters, not turned into a lone LF.
  const CsvSheet sheet = CsvSheet::Parse(
      "Notes.csv", "Name,Note\r\n\"Ore01\",\"hard, shiny\"\r\n\"say \"\"hi\"\"\",\"two\r\nlines\"\r\n"
                   "\"\",plain\r\n");
  // The message is evaluated only when the assertion fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(sheet.Errors().empty()) << sheet.Errors().front();
  ASSERT_EQ(sheet.RowCount(), 3u);
  EXPECT_THAT(RowCells(sheet, 0), ElementsAre("Ore01", "hard, shiny"));
  EXPECT_THAT(RowCells(sheet, 1), ElementsAre("say \"hi\"", "two\r\nlines"));
  // A quoted empty cell is an empty cell and still holds its column, so "plain" stays in the
  // second one.
  EXPECT_THAT(RowCells(sheet, 2), ElementsAre("", "plain"));
  EXPECT_EQ(sheet.SheetRow(2), 4);  // a quoted line break stays inside its spreadsheet row
}

TEST(CsvSheetTest, EmptyLinesAreSkippedButCounted) {
  const CsvSheet sheet = CsvSheet::Parse("Stack.csv", "Level,Capacity\n0,12\n\n2,20\n,\n");
  EXPECT_TRUE(sheet.Errors().empty());
  // The empty line is spreadsheet row 3 and yields no data row, so data row 1 sits in row 4. The
  // line with a lone comma does count as a row: it has two cells, both empty, and is reported as
  // blank.
  ASSERT_EQ(sheet.RowCount(), 3u);
  EXPECT_EQ(sheet.SheetRow(1), 4);
  EXPECT_FALSE(sheet.IsBlankRow(1));
  EXPECT_TRUE(sheet.IsBlankRow(2));
}

TEST(CsvSheetTest, ColumnsAreFoundByHeader) {
  const CsvSheet sheet = CsvSheet::Parse("Idle.csv", "Level,,Mining Ore\n3,x,Ore02\n");
  // Columns count from 0 in code and from 1 in messages, so index 1 without a header is labelled
  // "2". The search is case-sensitive and gives nullopt when no header matches.
  EXPECT_EQ(sheet.FindColumn("Mining Ore"), 2u);
  EXPECT_EQ(sheet.FindColumn("mining ore"), std::nullopt);
  EXPECT_EQ(sheet.ColumnLabel(2), "Mining Ore");
  EXPECT_EQ(sheet.ColumnLabel(1), "2");  // no header: its number
  EXPECT_EQ(sheet.CellError(0, 2, "unknown ore"), "Idle.csv:2:Mining Ore: unknown ore");
  // A column past the end reads as an empty cell, so callers need no bounds check of their own.
  EXPECT_EQ(sheet.Cell(0, 7), "");
}

// `errors` is the complete expected list in order. `text` is a std::string because one case builds
// its sheet at run time.
struct ProblemCase {
  const char* what;
  std::string text;
  std::vector<std::string> errors;
};

// A header row of `columns` different three-letter names ("aaa,aab,..."), then the first again.
std::string WideHeaderEndingInARepeat(size_t columns) {
  std::string header;
  for (size_t column = 0; column < columns; ++column) {
    // The column number is written as three base-26 digits, so column 27 (counting from 0) becomes
    // "abb". There are 26 * 26 * 26 = 17576 such names; beyond that they would start to repeat by
    // themselves.
    header += {static_cast<char>('a' + column / 676 % 26), static_cast<char>('a' + column / 26 % 26),
               static_cast<char>('a' + column % 26), ','};
  }
  return header + "aaa\n";
}

TEST(CsvSheetTest, MalformedSheetsNameFileRowAndColumn) {
  // A long row is reported at its first surplus column, which has no header and so goes by number,
  // and a short row at the first column it lacks. The unclosed quote swallows the rest of the text
  // and is reported once, at the row where it opens.
  const ProblemCase cases[] = {
      {"a row with a cell too many names the column by number",
       "Level,Price\n0,10\n1,25,7\n", {"S.csv:3:3: the row has 3 cells, the header 2"}},
      {"a short row names the first missing column",
       "Level,Price,Damage\n0,10\n", {"S.csv:2:Damage: the row has 2 cells, the header 3"}},
      {"an unclosed quote", "Level,Price\n0,\"10\n1,25\n",
       {"S.csv:2:Price: quoted cell is never closed"}},
      {"text after a closing quote", "Level,Price\n0,\"10\"x\n",
       {"S.csv:2:Price: text after the closing quote of a cell"}},
      {"a quote inside a plain cell", "Level,Price\n0,1\"0\n",
       {"S.csv:2:Price: quote inside a cell that does not start with a quote"}},
      {"a header given twice", "Level,Price,Price\n0,1,2\n",
       {"S.csv:1:Price: column 3 has the same header as column 2"}},
      {"no header row", "", {"S.csv:1:1: the sheet has no header row"}},
      {"problems come in row order", "Level,Price\n0,1,2\n1\n",
       {"S.csv:2:3: the row has 3 cells, the header 2",
        "S.csv:3:Price: the row has 1 cells, the header 2"}},
      // Searching the row for each header made this sheet take minutes.
      {"a header given twice among 17576 others", WideHeaderEndingInARepeat(17576),
       {"S.csv:1:aaa: column 17577 has the same header as column 1"}},
  };
  for (const ProblemCase& c : cases) {
    // Comparing whole lists also catches a second message that follows from the first problem.
    EXPECT_EQ(CsvSheet::Parse("S.csv", c.text).Errors(), c.errors) << c.what;
  }
}

TEST(CsvSheetTest, RaggedRowsStayReadable) {
  // Both rows are malformed, yet their cells can be read: a missing one is empty, and a surplus
  // one is found under its index even though no header covers it.
  const CsvSheet sheet = CsvSheet::Parse("S.csv", "Level,Price\n0\n1,25,extra\n");
  ASSERT_EQ(sheet.RowCount(), 2u);
  EXPECT_EQ(sheet.Cell(0, 1), "");
  EXPECT_EQ(sheet.Cell(1, 1), "25");
  EXPECT_EQ(sheet.Cell(1, 2), "extra");
}

// Each test gets its own folder, made before its body runs and removed with everything in it
// afterwards, also when an assertion ended the test early.
class CsvSheetFileTest : public testing::Test {
 protected:
  // One folder per test and process, so suites run in parallel never share one.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("lodestride_csv_" + std::to_string(::getpid()) + "_" +
       testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
};

TEST_F(CsvSheetFileTest, ReadsAFileAndNamesItInProblems) {
  const std::string path = (folder / "Ore Table.csv").string();
  // The unnamed stream is destroyed at the end of this statement, which closes the file before
  // Read opens it. Binary mode keeps the \r\n as written on every platform.
  std::ofstream(path, std::ios::binary) << "Ore,Health\r\nOre01,20\r\nOre02,50,9\r\n";
  const CsvSheet sheet = CsvSheet::Read(path);
  EXPECT_EQ(sheet.FileName(), path);
  ASSERT_EQ(sheet.RowCount(), 2u);
  EXPECT_EQ(sheet.Cell(1, 1), "50");
  // Problems start with the path exactly as it was given to Read, folder and space included. The
  // surplus third cell does not stop "50" from being read.
  EXPECT_THAT(sheet.Errors(), ElementsAre(path + ":3:3: the row has 3 cells, the header 2"));
}

TEST_F(CsvSheetFileTest, AFileThatCannotBeOpenedIsAnError) {
  const std::string path = (folder / "Missing.csv").string();
  const CsvSheet sheet = CsvSheet::Read(path);
  // There is no row or column to name here, and the single message shows that an unreadable file
  // is not reported as a sheet without a header row as well.
  EXPECT_THAT(sheet.Errors(), ElementsAre(path + ": cannot be opened"));
  EXPECT_TRUE(sheet.Headers().empty());
  EXPECT_EQ(sheet.RowCount(), 0u);
}

}  // namespace
