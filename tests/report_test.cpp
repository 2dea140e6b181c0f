// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include <vector>

#include "options.h"
#include "report.h"
#include "veltrane/calculate.h"

namespace veltrane::cli {
namespace {

TEST(Report, JsonEscapesWhatAStringCannotHoldAsItIs) {
  DisplayTexts texts = run_calculate("0", "1", "1");
  ASSERT_FALSE(texts.complete());
  texts.message = "a \"b\" \\ c\n\t\x01";
  texts.message += '\0';
  texts.message += " \xC3\xA9";
  std::string out;
  append_json(out, texts, Numbers{});
  const std::string texts_and_error =
      "{\"fo_txt\":\"  0.00\",\"fo2_txt\":\"  0.00\",\"fo3_txt\":\"  0.00\",\"Fres_txt\":null,"
      "\"eff_txt\":null,\"LC_txt\":null,\"eff2_txt\":null,\"LC2_txt\":null,\"eff3_txt\":null,"
      "\"LC3_txt\":null,\"error\":\"a \\\"b\\\" \\\\ c\\u000a\\u0009\\u0001\\u0000 \xC3\xA9\",";
  EXPECT_EQ(out.substr(0, texts_and_error.size()), texts_and_error);
}

TEST(Report, TabSeparatedLeavesUnproducedFieldsEmpty) {
  std::string out;
  append_tab_separated(out, run_calculate("0", "1", "1"));
  EXPECT_EQ(out, "  0.00\t  0.00\t  0.00\t\t\t\t\t\t\t\n");
}

// The command line walks the input fields: one text each, in their order,
// and every usage message counts and names them all.
TEST(CommandLine, TakesOneTextPerInputFieldInTheirOrder) {
  std::vector<std::string> args{"veltrane-calc"};
  for (const InputField& field : kInputFields) args.emplace_back(field.examples.substr(0, 3));
  const auto parse = [](const std::vector<std::string>& texts) {
    std::vector<const char*> argv;
    for (const std::string& t : texts) argv.push_back(t.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
  };
  const ParsedCommandLine given = parse(args);
  ASSERT_FALSE(given.done) << given.err;
  EXPECT_EQ(given.options.texts, std::vector<std::string>(args.begin() + 1, args.end()));
  EXPECT_TRUE(given.options.has_frequency());

  args.pop_back();
  const ParsedCommandLine one_fewer = parse(args);
  EXPECT_TRUE(one_fewer.done);
  EXPECT_NE(one_fewer.err.find("expected " + count_word(kInputFields.size()) + " texts " + text_names()),
            std::string::npos)
      << one_fewer.err;
  const ParsedCommandLine help = parse({"veltrane-calc", "--help"});
  EXPECT_NE(help.out.find("[OPTIONS] " + text_names() + "\n"), std::string::npos);
  for (const InputField& field : kInputFields) {
    EXPECT_NE(help.out.find(std::string(field.help)), std::string::npos) << field.caption;
  }
}

// The JSON's "inputs" hold one member per input field, named by the table.
TEST(Report, JsonInputsAreTheInputFieldsInTheirOrder) {
  std::string out;
  append_json_refused(out, "refused");
  std::string inputs = "\"inputs\":{";
  for (std::size_t i = 0; i < kInputFields.size(); ++i) {
    inputs += (i ? ",\"" : "\"") + std::string(kInputFields[i].data_name) + "\":null";
  }
  EXPECT_NE(out.find(inputs + "}"), std::string::npos) << out;
}

}  // namespace
}  // namespace veltrane::cli
