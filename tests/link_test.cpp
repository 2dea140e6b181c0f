// SPDX-License-Identifier: MIT
// The page's link and the fields beside the calculator's: read as far as they
// go, and what was not understood said, never passed over.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "row_name.h"
#include "veltrane/extra_fields.h"
#include "veltrane/link.h"

namespace veltrane {
namespace {

using veltrane::test::PrintTo;
using Texts = std::vector<std::pair<std::string_view, std::string>>;

constexpr std::array<LinkKey, 4> kKeys{{{"freq", true}, {"Lp", true}, {"Cp", true}, {"tol", false}}};
constexpr std::string_view kTakes = "a link gives freq, Lp, Cp and tol.";

struct LinkRow {
  const char* name;
  const char* fragment;
  Texts texts;
  std::string message;
};

const LinkRow kLinkRows[] = {
    {"complete_in_the_keys_order", "#tol=5&Cp=2.2&Lp=3.3&freq=1.9",
     {{"freq", "1.9"}, {"Lp", "3.3"}, {"Cp", "2.2"}, {"tol", "5"}}, ""},
    {"without_its_hash", "freq=1&Lp=2&Cp=3", {{"freq", "1"}, {"Lp", "2"}, {"Cp", "3"}}, ""},
    {"empty", "#", {}, ""},
    {"escapes_decoded_as_utf8", "#freq=1%2C9&Lp=4%C2%B57&Cp=%20",
     {{"freq", "1,9"}, {"Lp", "4\xC2\xB5" "7"}, {"Cp", " "}}, ""},
    {"plus_is_no_blank", "#freq=1+9&Lp=3&Cp=2", {{"freq", "1+9"}, {"Lp", "3"}, {"Cp", "2"}}, ""},
    {"escape_cut_short_kept_as_typed", "#freq=1.9%&Lp=3%4&Cp=2",
     {{"freq", "1.9%"}, {"Lp", "3%4"}, {"Cp", "2"}}, ""},
    {"bytes_not_utf8_kept_as_typed", "#freq=%C0%AF&Lp=3&Cp=2",
     {{"freq", "%C0%AF"}, {"Lp", "3"}, {"Cp", "2"}}, ""},
    {"required_key_missing", "#freq=1.9&tol=5", {{"freq", "1.9"}, {"tol", "5"}},
     "The link gives no Lp: that field keeps its text. The link gives no Cp: that field keeps its "
     "text."},
    {"key_repeated_first_wins", "#freq=1&Lp=3&Lp=4&Cp=2", {{"freq", "1"}, {"Lp", "3"}, {"Cp", "2"}},
     "The link gives Lp twice: the first, '3', is used."},
    {"unknown_key", "#freq=1&Lp=3&Cp=2&ql=40", {{"freq", "1"}, {"Lp", "3"}, {"Cp", "2"}},
     "The link's 'ql=40' is not understood: " + std::string(kTakes)},
    {"keys_are_case_sensitive", "#FREQ=1&Lp=3&Cp=2", {{"Lp", "3"}, {"Cp", "2"}},
     "The link's 'FREQ=1' is not understood: " + std::string(kTakes) +
         " The link gives no freq: that field keeps its text."},
    {"empty_part", "#freq=1&&Lp=3&Cp=2", {{"freq", "1"}, {"Lp", "3"}, {"Cp", "2"}},
     "The link's '' is not understood: " + std::string(kTakes)},
    {"empty_text_is_given", "#freq=&Lp=3&Cp=2", {{"freq", ""}, {"Lp", "3"}, {"Cp", "2"}}, ""},
};

class LinkReadingRows : public testing::TestWithParam<LinkRow> {};

TEST_P(LinkReadingRows, ReadsWhatIsThereAndSaysTheRest) {
  const LinkReading read = read_link(GetParam().fragment, kKeys);
  EXPECT_EQ(read.texts, GetParam().texts);
  EXPECT_EQ(read.message, GetParam().message);
  EXPECT_EQ(read.ok(), GetParam().message.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, LinkReadingRows, testing::ValuesIn(kLinkRows), RowName());

// An older link's tol gave both tolerances ("5") or a pair ("5,10"): one
// plain number still fills both; a comma, which a field now reads as a
// decimal comma, is never read as 5.1 nor as a pair, but said.
constexpr std::array<std::string_view, 2> kToleranceKeys{"tol_lp", "tol_cp"};
constexpr std::array<LinkKey, 4> kKeysWithOlderTol{
    {{"freq", true}, {"tol_lp", false}, {"tol_cp", false}, {"tol", false, kToleranceKeys}}};
constexpr std::string_view kApart =
    "' is not understood: give each part's tolerance apart, as tol_lp and tol_cp.";

const LinkRow kOlderToleranceRows[] = {
    {"own_keys", "#freq=1&tol_lp=0%2C5&tol_cp=5", {{"freq", "1"}, {"tol_lp", "0,5"}, {"tol_cp", "5"}},
     ""},
    {"one_number_fills_both", "#freq=1&tol=5", {{"freq", "1"}, {"tol_lp", "5"}, {"tol_cp", "5"}}, ""},
    {"one_number_with_percent_sign", "#freq=1&tol=2.5%25",
     {{"freq", "1"}, {"tol_lp", "2.5%"}, {"tol_cp", "2.5%"}}, ""},
    {"older_pair_is_refused", "#freq=1&tol=5%2C10", {{"freq", "1"}},
     "The link's 'tol=5%2C10" + std::string(kApart)},
    {"older_pair_unescaped_is_refused", "#freq=1&tol=0,5", {{"freq", "1"}},
     "The link's 'tol=0,5" + std::string(kApart)},
    {"own_key_wins", "#freq=1&tol=5&tol_cp=10",
     {{"freq", "1"}, {"tol_lp", "5"}, {"tol_cp", "10"}},
     "The link gives tol and tol_cp: tol_cp, '10', is used."},
    {"older_key_repeated", "#freq=1&tol=5&tol=7", {{"freq", "1"}, {"tol_lp", "5"}, {"tol_cp", "5"}},
     "The link gives tol twice: the first, '5', is used."},
    {"older_key_not_listed", "#freq=1&x=1", {{"freq", "1"}},
     "The link's 'x=1' is not understood: a link gives freq, tol_lp and tol_cp."},
};

class OlderToleranceRows : public testing::TestWithParam<LinkRow> {};

TEST_P(OlderToleranceRows, NeverMisreadAComma) {
  const LinkReading read = read_link(GetParam().fragment, kKeysWithOlderTol);
  EXPECT_EQ(read.texts, GetParam().texts);
  EXPECT_EQ(read.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Rows, OlderToleranceRows, testing::ValuesIn(kOlderToleranceRows),
                         RowName());

ExtraTexts extra_texts(const char* lp, const char* cp, const char* ql, const char* qc) {
  return {lp, cp, ql, qc};
}

TEST(ExtraFields, BlankFieldsGiveNothingAndNoMessage) {
  const ExtraFieldsReading read = read_extra_fields(extra_texts(" \t", "", "  ", "\u3000\u00a0"));  // pasted Unicode spaces too
  EXPECT_TRUE(read.ok());
  EXPECT_FALSE(read.tolerance);
  EXPECT_TRUE(read.quality.lossless());
  for (const FieldState state : read.states) EXPECT_EQ(state, FieldState::blank);
}

TEST(ExtraFields, EachFieldRefusedIsSaidInOrderWithItsCaption) {
  const ExtraFieldsReading read = read_extra_fields(extra_texts("5", "5x", "40", "abc"));
  EXPECT_EQ(read.state(ExtraField::lp_tolerance), FieldState::valid);
  EXPECT_EQ(read.state(ExtraField::cp_tolerance), FieldState::invalid);
  EXPECT_EQ(read.state(ExtraField::ql), FieldState::valid);
  EXPECT_EQ(read.state(ExtraField::qc), FieldState::invalid);
  EXPECT_FALSE(read.tolerance) << "no tolerance from a part refused";
  EXPECT_EQ(read.quality.inductor, 40.0);
  EXPECT_FALSE(read.quality.capacitor);
  EXPECT_EQ(read.tolerance_message,
            "Cp tolerance: give a percentage from 0 to below 100, or leave it blank, not '5x'.");
  EXPECT_EQ(read.quality_message,
            "QC: give the quality factor, a finite number above 0, or leave it blank, not 'abc'.");
  EXPECT_EQ(read.message, read.tolerance_message + ' ' + read.quality_message);
}

TEST(ExtraFields, ARefusedLpToleranceIsNamed) {
  EXPECT_EQ(read_extra_fields(extra_texts("100", "", "", "")).message,
            "Lp tolerance: give a percentage from 0 to below 100, or leave it blank, not '100'.");
  EXPECT_EQ(read_extra_fields(extra_texts("", "", "40x", "")).message,
            "QL: give the quality factor, a finite number above 0, or leave it blank, not '40x'.");
}

TEST(ExtraFields, ValidFieldsAreRead) {
  const ExtraFieldsReading read = read_extra_fields(extra_texts("0,5", "5 %", " 2.5e2 ", "200"));
  EXPECT_TRUE(read.ok());
  ASSERT_TRUE(read.tolerance);
  EXPECT_EQ(read.tolerance->lp_percent, 0.5) << "a decimal comma, never a pair";
  EXPECT_EQ(read.tolerance->cp_percent, 5);
  EXPECT_EQ(read.quality.inductor, 250.0);
  EXPECT_EQ(read.quality.capacitor, 200.0);
}

}  // namespace
}  // namespace veltrane
