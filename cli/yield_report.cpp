// SPDX-License-Identifier: MIT
#include "yield_report.h"

#include <new>
#include <string_view>

#include "report.h"
#include "veltrane/texts.h"

namespace veltrane::cli {
namespace {

void append_json_list(std::string& out, std::initializer_list<double> values) {
  out += '[';
  bool first = true;
  for (const double v : values) {
    if (!first) out += ',';
    first = false;
    append_json_number(out, v);
  }
  out += ']';
}

void append_percentiles(std::string& out, const std::optional<YieldPercentiles>& p) {
  if (!p) {
    out += "null";
    return;
  }
  append_json_list(out, {p->p5, p->p50, p->p95});
}

void append_whole(std::string& out, std::string_view name, unsigned long long value) {
  append_json_member(out, name);
  out += std::to_string(value);
}

// The share's "fraction" and "interval" members.
void append_share(std::string& out, const YieldFraction& f) {
  append_whole(out, "count", static_cast<unsigned long long>(f.count));
  append_json_member(out, "fraction");
  append_json_number(out, f.fraction);
  append_json_member(out, "interval");
  append_json_list(out, {f.low, f.high});
}

void append_harmonic_yield(std::string& out, const HarmonicYield& h) {
  out += '{';
  append_json_member(out, "n");
  append_json_number(out, h.n);
  append_json_member(out, "type");
  append_json_text(out, kind_name(h.kind));
  append_json_member(out, "unit");
  append_json_text(out, kind_unit(h.kind));
  append_share(out, h.verdict);
  append_whole(out, "unresolved", static_cast<unsigned long long>(h.unresolved));
  append_json_member(out, "percentiles");
  append_percentiles(out, h.value);
  append_json_member(out, "window");
  if (h.window && h.window_given) {
    out += '{';
    append_json_member(out, "range");
    append_json_list(out, {h.window_given->low, h.window_given->high});
    append_share(out, *h.window);
    out += '}';
  } else {
    out += "null";
  }
  out += '}';
}

}  // namespace

std::optional<YieldResult> yield_of(const Options& options, const InputReading& reading, unsigned threads) {
  if (!options.yield_samples) return std::nullopt;
  YieldRequest request;
  request.network = reading.inputs;
  const Tolerance tolerance = options.tolerance.value_or(Tolerance{});
  request.lp_tolerance_percent = tolerance.lp_percent;
  request.cp_tolerance_percent = tolerance.cp_percent;
  request.distribution = options.distribution;
  request.samples = *options.yield_samples;
  request.seed = options.seed;
  request.windows = options.windows;
  try {
    return run_yield(request, threads);
  } catch (const std::bad_alloc&) {
    YieldResult refused;
    refused.failure = YieldFailure::bad_samples;
    refused.message = "There is not enough memory for the values of " + std::to_string(request.samples) +
                      " boards; give fewer.";
    return refused;
  }
}

void append_yield_lines(std::string& out, const YieldResult& result) {
  for (const std::string& line : yield_lines(result)) {
    out += line;
    out += '\n';
  }
}

void append_yield_json(std::string& out, const YieldResult* yield) {
  constexpr std::string_view kObjectEnd = "}\n";
  if (out.size() >= kObjectEnd.size() && out.compare(out.size() - kObjectEnd.size(), kObjectEnd.size(), kObjectEnd) == 0) {
    out.resize(out.size() - kObjectEnd.size());
  }
  append_json_member(out, "yield");
  if (!yield || !yield->ok()) {
    out += "null}\n";
    return;
  }
  const YieldResult& result = *yield;
  out += '{';
  append_whole(out, "samples", static_cast<unsigned long long>(result.samples));
  append_whole(out, "seed", result.seed);
  append_json_member(out, "distribution");
  append_json_text(out, distribution_name(result.distribution));
  append_json_member(out, "resonance_percentiles_ghz");
  append_percentiles(out, result.resonance);
  append_json_member(out, "harmonics");
  out += '[';
  for (const HarmonicYield& h : result.harmonics) {
    if (out.back() != '[') out += ',';
    append_harmonic_yield(out, h);
  }
  out += "]}}\n";
}

}  // namespace veltrane::cli
