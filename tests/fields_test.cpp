// SPDX-License-Identifier: MIT
// Splitting a line of veltrane-calc's standard input into its fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields.h"
#include "row_name.h"

namespace veltrane::cli {
namespace {

using test::PrintTo;

struct CsvRow {
  const char* name;
  const char* line;
  std::vector<std::string> fields;
  const char* problem;  // the start of the problem, or "" when the line splits
};

const CsvRow kCsvRows[] = {
    {"CommasSeparate", "1.9,3.3,2.2", {"1.9", "3.3", "2.2"}, ""},
    {"SemicolonsSeparateWhenTheLineHoldsOne", "1,9;3,3;2,2", {"1,9", "3,3", "2,2"}, ""},
    {"QuotesKeepADecimalComma", "\"1,9\",3.3,\"2,2\"", {"1,9", "3.3", "2,2"}, ""},
    {"SemicolonInQuotesDoesNotSeparate", "\"a;b\",3.3,2.2", {"a;b", "3.3", "2.2"}, ""},
    {"DoubledQuoteIsOneQuote", "\"a\"\"b\",,\"\"", {"a\"b", "", ""}, ""},
    {"BlanksAroundQuotesAreDropped", " \"1,9\" ,3.3 , 2.2", {"1,9", "3.3 ", " 2.2"}, ""},
    {"TrailingSeparatorIsAnEmptyField", "1.9,3.3,", {"1.9", "3.3", ""}, ""},
    {"TabIsNoSeparator", "1.9\t3.3", {"1.9\t3.3"}, ""},
    {"QuoteNotClosed", "1.9,\"3.3,2.2", {}, "the quote that opens field 2 is not closed"},
    {"TextAfterClosingQuote", "\"1.9\"x,3.3,2.2", {}, "field 1 goes on after its closing quote"},
};

class CsvLines : public testing::TestWithParam<CsvRow> {};

TEST_P(CsvLines, SplitAsASpreadsheetWroteThem) {
  const CsvRow& row = GetParam();
  LineFields line;
  split_line(row.line, LineFormat::csv, line);
  EXPECT_EQ(line.problem.substr(0, std::string(row.problem).size()), row.problem);
  EXPECT_EQ(line.problem.empty(), std::string(row.problem).empty());
  if (line.problem.empty()) {
    EXPECT_EQ(line.fields, row.fields);
  }
}

INSTANTIATE_TEST_SUITE_P(Csv, CsvLines, testing::ValuesIn(kCsvRows), RowName());

TEST(TabLines, SplitAtEveryTabWithNothingDropped) {
  LineFields line;
  split_line("1,9\t\"3.3\"\t2.2\t", LineFormat::tabs, line);
  EXPECT_EQ(line.fields, (std::vector<std::string>{"1,9", "\"3.3\"", "2.2", ""}));
}

TEST(LineProblem, NamesTheLineAndQuotesWhatItHolds) {
  LineFields line;
  split_line("1.9 3.3 2.2", LineFormat::tabs, line);
  EXPECT_EQ(line_problem(1, line, LineFormat::tabs),
            "line 1 holds 1 field (\"1.9 3.3 2.2\"); give three fields separated by tabs, or use --csv");
  split_line("1;2;3;4;5;6;7", LineFormat::csv, line);
  EXPECT_EQ(line_problem(12, line, LineFormat::csv),
            "line 12 holds 7 fields (\"1\", \"2\", \"3\", \"4\", \"5\", \"6\", ...); give three fields "
            "separated by commas or semicolons");
  split_line("1;2;3", LineFormat::csv, line);
  EXPECT_EQ(line_problem(2, line, LineFormat::csv), "");
}

TEST(Header, IsALineWithTextAndNoNumber) {
  EXPECT_TRUE(is_header({"Freq (GHz)", "Lp (nH)", "Cp (pF)"}));
  EXPECT_TRUE(is_header({"f", "", ""}));
  EXPECT_FALSE(is_header({"Freq", "3.3", "Cp"}));
  // A text holding a digit is never taken for no number: such a first line is
  // read, and refused with its texts quoted, rather than skipped unread.
  EXPECT_FALSE(is_header({"Freq", "L1", "C1"}));
  EXPECT_FALSE(is_header({"", " ", ""}));
}

}  // namespace
}  // namespace veltrane::cli
