// SPDX-License-Identifier: MIT
#include "calculation.h"

#include "yield_report.h"

namespace veltrane::cli {

InputTexts input_texts(const std::vector<std::string>& texts) {
  InputTexts in;
  for (std::size_t i = 0; i < in.size() && i < texts.size(); ++i) in[i] = texts[i];
  return in;
}

Calculation calculate(const std::vector<std::string>& texts, const Options& options, bool with_analysis,
                      const RealParts& parts) {
  Calculation c;
  if (reports_parts(options)) {
    c.real = run_calculate_real(input_texts(texts), parts);
    c.texts = c.real->texts;
  } else {
    c.texts = run_calculate(input_texts(texts), options.quality);
  }
  const InputReading& reading = c.texts.reading;
  if (with_analysis && reading.ok()) {
    c.analysis = options.real_parts()
                     ? analyse_real_calculation(*c.real)
                     : analyse_network(reading.inputs, options.tolerance, options.quality, options.z0_ohm);
  }
  return c;
}

PartsReport parts_report(const Calculation& c, const Options& options) {
  return {c.real ? &*c.real : nullptr, &options};
}

Numbers numbers_of(const Calculation& c, const PartsReport& parts) {
  return {&c.texts.reading, c.analysis ? &*c.analysis : nullptr, parts.calculation ? &parts : nullptr};
}

void append_table_and_lines(std::string& out, const Calculation& c, const PartsReport& parts,
                            const YieldResult* yield) {
  append_table(out, c.texts);
  if (c.analysis) append_lossy_lines(out, *c.analysis);
  if (c.analysis) append_tolerance_lines(out, *c.analysis);
  if (parts.calculation) append_parts_lines(out, parts);
  if (yield) append_yield_lines(out, *yield);
}

}  // namespace veltrane::cli
