// SPDX-License-Identifier: MIT
// The Calculate command for JavaScript.
//
//   inputNames() -> ["freq_txt", "Lp_txt", "Cp_txt"]            the input fields, in the
//                                                               order calculate takes them
//   calculate(texts) -> { fo_txt, fo2_txt, ..., LC3_txt,        the ten texts
//                         produced,                             how many hold a result
//                         failure,                              "none" or why it stopped
//                         message,                              "" or what to change
//                         values, quality }                     the numbers read (null when
//                                                               not all were) and QL, QC
//     `texts` is the input fields' texts in that order, optionally followed
//     by the fields of extraNames() in their order: valid factors make the
//     texts, the charts and the files those of the lossy network, blank ones
//     leave the parts lossless, and any field that cannot be read refuses the
//     calculation with the core's message.
//   extraNames() -> ["tol_lp", "tol_cp", "ql", "qc"]            the fields below the window
//   displayOrder() -> ["fo_txt", "fo2_txt", ...]                the order to write them in
//   chart(calculated, tolLp, tolCp) -> { svg,                   the reactance chart of what
//                                                               calculate() gave, "" when
//                                                               the calculation stopped first
//                                     smith,                    the Smith chart, likewise
//                                     tol_lp, tol_cp,           "none", "valid" or "invalid"
//                                     toleranceNote,            how they were read, or the
//                                                               refusals
//                                     lossyLines }              [[caption, value], ...]: the
//                                                               lossy network's own lines,
//                                                               [] without losses
//   yieldShown(calculated, tolLp, tolCp) -> {                  the yield beside the
//       heading, legend,                                        tolerance's verdicts, of the
//       harmonics: [{ caption, verdict, text, svg }] }          boards a change draws: the
//                                                               first yield line, and per
//                                                               harmonic its verdict, yield
//                                                               and histogram; the note for
//                                                               losses in place of the yield;
//                                                               "" and [] without a tolerance
//                                                               or with the parts as they are
//                                                               (long: the page runs it in
//                                                               its worker)
//   exports(calculated) -> { s1p, s2p, spice, csv }             the network as files, each
//                                                               { text, error }: the file, or
//                                                               "" and why it cannot be made
//   readFields(tolLp, tolCp, ql, qc) -> { tol_lp, tol_cp, ql,   "none", "valid", "invalid"
//                                      qc, toleranceNote,       how each was read, what is
//                                      qualityNote, message }   wrong with QL and QC, and all
//   linkKeys() -> [[key, id], ...]                              the link's keys and the
//                                                               fields they fill
//   readLink(fragment) -> { texts: [[id, text], ...], message } a link's texts by field, and
//                                                               what was not understood (an
//                                                               older tol=PCT fills both
//                                                               tolerances; one with a comma
//                                                               is refused)
//   partNames() -> ["cpar", "rs", "srf_l", "esl", "esr", "srf_c"] the parts' parasitic fields
//   calculateReal(texts, partTexts, files) -> { ...calculate's,  with the parts as they are:
//                         real,                                 the parts are not ideal
//                         lines, notes,                         the part lines and notes, and
//                                                               the notes of the harmonics
//                         lp_part, cp_part,                     each part's line ("Cp:
//                                                               measured, cap.s2p (2.21 pF
//                                                               at 100 MHz)"), or ""
//                         cpar, rs, ..., partsNote,             each field's state, the
//                                                               fields' refusals
//                         partTexts, files }                    what chartReal and
//                                                               exportsReal take back
//     `files` is [lpFile, cpFile], each null or { name, text }: a measured
//     part read from the text (never sent anywhere) in place of the part's
//     field, which is then not read.
//   chartReal(calculated) -> { svg, smith, error }              the charts of the real network
//   exportsReal(calculated) -> { s1p, s2p, spice, csv }         its files
//   readPartFields(partTexts) -> { cpar, ..., message }         the parasitic fields as read
//   measuredPartNames() -> [{ file, line, clear, field }, ...]  the ids of each part's file
//                                                               input, line, Clear and the
//                                                               window's field (Lp, Cp)
//   seriesNames() -> ["E6", ..., "E192"]                        the standard series
//   design(target, texts, series, find) -> {                   the parts for a target; `find`
//                                                               is "lp", "cp" or "both", the
//                                                               field(s) read as "?"
//       failure,                                                "none", "bad_target",
//                                                               "bad_input", "nothing_to_find",
//                                                               "unreachable", "no_candidates"
//       message, exact,                                         "" or why; the exact parts
//                                                               ("" when not unique)
//       candidates: [{ lpText, cpText, text, errorPercent }] }  best first: the texts to put
//                                                               in Lp and Cp, one line to show
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "veltrane/analysis.h"
#include "veltrane/captions.h"
#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/details.h"
#include "veltrane/design.h"
#include "veltrane/control_table.h"
#include "veltrane/export_files.h"
#include "veltrane/exports.h"
#include "veltrane/extra_field_table.h"
#include "veltrane/extra_fields.h"
#include "veltrane/link.h"
#include "veltrane/part_field_table.h"
#include "veltrane/part_fields.h"
#include "veltrane/parts.h"
#include "veltrane/yield.h"

namespace {

using emscripten::val;
using veltrane::CalculateFailure;

const char* failure_name(CalculateFailure failure) {
  switch (failure) {
    case CalculateFailure::none: return "none";
    case CalculateFailure::no_frequency: return "no_frequency";
    case CalculateFailure::zero_frequency: return "zero_frequency";
    case CalculateFailure::resonance_at_harmonic: return "resonance_at_harmonic";
    case CalculateFailure::opposite_signs: return "opposite_signs";
    case CalculateFailure::too_small: return "too_small";
    case CalculateFailure::too_large: return "too_large";
    case CalculateFailure::input_too_large: return "input_too_large";
    case CalculateFailure::input_too_small: return "input_too_small";
    case CalculateFailure::wrong_unit: return "wrong_unit";
    case CalculateFailure::negative_frequency: return "negative_frequency";
    case CalculateFailure::not_understood: return "not_understood";
    case CalculateFailure::ambiguous_number: return "ambiguous_number";
    case CalculateFailure::not_utf8: return "not_utf8";
    case CalculateFailure::real_part_refused: return "real_part_refused";
  }
  return "unknown";
}

constexpr std::size_t kInputCount = veltrane::kInputFields.size();

std::string text_at(const val& array, std::size_t index) {
  const val text = array[index];
  return text.isString() ? text.as<std::string>() : std::string();
}

// The input texts from a JavaScript array, in the order of inputNames(),
// and the texts of the fields below the window after them.
struct TypedInputs {
  explicit TypedInputs(const val& array) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
      typed[i] = text_at(array, i);
      texts[i] = typed[i];
    }
    for (std::size_t i = 0; i < extra_typed.size(); ++i) {
      extra_typed[i] = text_at(array, kInputCount + i);
      extra_texts[i] = extra_typed[i];
    }
    extras = veltrane::read_extra_fields(extra_texts);
  }

  std::array<std::string, kInputCount> typed;
  veltrane::InputTexts texts;
  std::array<std::string, veltrane::kExtraFieldCaptions.size()> extra_typed;
  veltrane::ExtraTexts extra_texts{};
  veltrane::ExtraFieldsReading extras;
};

struct LinkField {
  std::string key;
  std::string id;
};

// The link's keys: an input field's is its control name without "_txt"
// ("freq", "Lp", "Cp"), in the order of kInputFields; then the fields below
// the window by their ids (tol_lp, tol_cp, ql, qc).
std::vector<LinkField> link_fields() {
  constexpr std::string_view kFieldEnd = "_txt";
  std::vector<LinkField> fields(kInputCount);
  for (const veltrane::form::Control& c : veltrane::form::kControls) {
    if (!c.input) continue;
    std::string_view key = c.name;
    if (key.ends_with(kFieldEnd)) key.remove_suffix(kFieldEnd.size());
    fields[veltrane::input_index(*c.input)] = {std::string(key), std::string(c.name)};
  }
  for (const veltrane::form::ExtraFieldControl& f : veltrane::form::kExtraFieldControls) {
    fields.push_back({std::string(f.id), std::string(f.id)});
  }
  // The parasitic fields by their ids; never a measured file.
  for (const veltrane::form::PartFieldControl& f : veltrane::form::kPartFieldControls) {
    fields.push_back({std::string(f.id), std::string(f.id)});
  }
  return fields;
}

val input_names() {
  val out = val::array();
  for (std::size_t i = 0; i < kInputCount; ++i) out.call<void>("push", link_fields()[i].id);
  return out;
}

val extra_names() {
  val out = val::array();
  for (const veltrane::form::ExtraFieldControl& f : veltrane::form::kExtraFieldControls) {
    out.call<void>("push", std::string(f.id));
  }
  return out;
}

// Each field's state under its id.
void set_states(val& out, const veltrane::ExtraFieldsReading& extras) {
  for (const veltrane::form::ExtraFieldControl& f : veltrane::form::kExtraFieldControls) {
    out.set(std::string(f.id), std::string(veltrane::field_state_name(extras.state(f.field))));
  }
}

veltrane::ExtraTexts tolerance_texts(std::string_view lp, std::string_view cp) {
  veltrane::ExtraTexts texts{};
  texts[veltrane::extra_index(veltrane::ExtraField::lp_tolerance)] = lp;
  texts[veltrane::extra_index(veltrane::ExtraField::cp_tolerance)] = cp;
  return texts;
}

val optional_number(const std::optional<double>& value) {
  return value ? val(*value) : val::null();
}

// A calculation as JavaScript gets it: the ten texts, how far they came and
// why they stopped, and what chart() and exports() take back: the numbers
// read (when every field was read) and the losses.
val calculation_object(const veltrane::DisplayTexts& texts, bool fields_read,
                       const veltrane::QualityFactors& quality_factors) {
  val out = val::object();
  for (const veltrane::DisplayField& field : veltrane::kDisplayOrder) {
    out.set(std::string(field.name), texts.*field.text);
  }
  out.set("produced", static_cast<double>(texts.produced));
  out.set("failure", val(failure_name(texts.failure)));
  out.set("message", texts.message);
  val values = val::null();
  if (fields_read && texts.reading.ok()) {
    values = val::array();
    for (const veltrane::InputField& f : veltrane::kInputFields) {
      values.call<void>("push", texts.reading.inputs.*f.member);
    }
  }
  out.set("values", values);
  val quality = val::object();
  quality.set("ql", optional_number(quality_factors.inductor));
  quality.set("qc", optional_number(quality_factors.capacitor));
  out.set("quality", quality);
  return out;
}

val calculate(const val& inputs) {
  const TypedInputs typed(inputs);
  veltrane::DisplayTexts texts;
  if (typed.extras.ok()) {
    texts = veltrane::run_calculate(typed.texts, typed.extras.quality);
  } else {
    texts.failure = CalculateFailure::not_understood;
    texts.message = typed.extras.message;
  }
  val out = calculation_object(texts, typed.extras.ok(), typed.extras.quality);
  return out;
}

std::optional<double> number_of(const val& value) {
  if (value.isNumber()) return value.as<double>();
  return std::nullopt;
}

// A calculation as calculate() gave it to JavaScript: its ten texts, and the
// numbers read with the losses, when all were read.
struct Calculated {
  explicit Calculated(const val& calculated) {
    if (calculated.isUndefined() || calculated.isNull()) return;
    for (const veltrane::DisplayField& field : veltrane::kDisplayOrder) {
      const val text = calculated[std::string(field.name)];
      if (text.isString()) texts.*field.text = text.as<std::string>();
    }
    const val message = calculated["message"];
    if (message.isString()) texts.message = message.as<std::string>();
    given = true;
    const val values = calculated["values"];
    if (!values.isArray()) return;
    for (std::size_t i = 0; i < kInputCount; ++i) {
      const std::optional<double> value = number_of(values[i]);
      if (!value) return;
      inputs.*veltrane::kInputFields[i].member = *value;
    }
    const val quality = calculated["quality"];
    if (!quality.isUndefined() && !quality.isNull()) {
      losses.inductor = number_of(quality["ql"]);
      losses.capacitor = number_of(quality["qc"]);
    }
    read = true;
  }

  veltrane::DisplayTexts texts;
  veltrane::NetworkInputs inputs;
  veltrane::QualityFactors losses;
  bool given = false;  // a calculation was given
  bool read = false;   // and its numbers were all read
};

veltrane::NetworkAnalysis analysis_of(const Calculated& c,
                                      const veltrane::ExtraFieldsReading& extras) {
  return veltrane::analyse_network(c.inputs, extras.tolerance, c.losses);
}

val display_order() {
  val names = val::array();
  for (const veltrane::DisplayField& field : veltrane::kDisplayOrder) {
    names.call<void>("push", std::string(field.name));
  }
  return names;
}

val chart(const val& calculated, const std::string& lp_tolerance, const std::string& cp_tolerance) {
  const veltrane::ExtraFieldsReading extras =
      veltrane::read_extra_fields(tolerance_texts(lp_tolerance, cp_tolerance));
  const Calculated c(calculated);
  std::string svg;
  std::string smith;
  val lossy_lines = val::array();
  if (c.read) {
    const veltrane::NetworkAnalysis analysis = analysis_of(c, extras);
    for (const veltrane::LossyLine& line : veltrane::lossy_lines(analysis)) {
      val pair = val::array();
      pair.call<void>("push", std::string(line.caption));
      pair.call<void>("push", line.value);
      lossy_lines.call<void>("push", pair);
    }
    const veltrane::ChartOptions options = veltrane::chart_options(c.texts);
    svg = veltrane::render_chart_svg(analysis, options);
    smith = veltrane::render_smith_svg(analysis, options);
  }
  // Why a file of the charts cannot be made: the calculation's refusal, or
  // the core's word that it stopped before the network.
  std::string error;
  if (c.given && !c.read) error = c.texts.message;
  if (c.read && svg.empty()) {
    error = veltrane::export_file(veltrane::ExportFormat::svg, analysis_of(c, extras), c.texts).error;
  }
  val out = val::object();
  out.set("svg", svg);
  out.set("smith", smith);
  out.set("error", error);
  set_states(out, extras);
  out.set("toleranceNote", veltrane::tolerance_reading_text(lp_tolerance, cp_tolerance));
  out.set("lossyLines", lossy_lines);
  return out;
}

val read_fields(const std::string& lp_tolerance, const std::string& cp_tolerance,
                const std::string& ql, const std::string& qc) {
  const veltrane::ExtraFieldsReading extras =
      veltrane::read_extra_fields({lp_tolerance, cp_tolerance, ql, qc});
  val out = val::object();
  set_states(out, extras);
  out.set("toleranceNote", veltrane::tolerance_reading_text(lp_tolerance, cp_tolerance));
  out.set("qualityNote", extras.quality_message);
  out.set("message", extras.message);
  return out;
}

val link_keys() {
  val out = val::array();
  for (const LinkField& f : link_fields()) {
    val pair = val::array();
    pair.call<void>("push", f.key);
    pair.call<void>("push", f.id);
    out.call<void>("push", pair);
  }
  return out;
}

val read_link(const std::string& fragment) {
  const std::vector<LinkField> fields = link_fields();
  std::vector<veltrane::LinkKey> keys;
  for (std::size_t i = 0; i < fields.size(); ++i) keys.push_back({fields[i].key, i < kInputCount});
  keys.push_back({veltrane::form::kOlderToleranceKey, false, veltrane::form::kOlderToleranceFills});
  const veltrane::LinkReading link = veltrane::read_link(fragment, keys);
  val texts = val::array();
  for (const auto& [key, text] : link.texts) {
    for (const LinkField& f : fields) {
      if (f.key != key) continue;
      val pair = val::array();
      pair.call<void>("push", f.id);
      pair.call<void>("push", text);
      texts.call<void>("push", pair);
    }
  }
  val out = val::object();
  out.set("texts", texts);
  out.set("message", link.message);
  return out;
}

const char* design_failure_name(veltrane::DesignFailure failure) {
  switch (failure) {
    case veltrane::DesignFailure::none: return "none";
    case veltrane::DesignFailure::bad_input: return "bad_input";
    case veltrane::DesignFailure::nothing_to_find: return "nothing_to_find";
    case veltrane::DesignFailure::unreachable: return "unreachable";
    case veltrane::DesignFailure::no_candidates: return "no_candidates";
  }
  return "unknown";
}

val series_names() {
  val names = val::array();
  for (const veltrane::ESeries s : veltrane::kAllSeries) {
    names.call<void>("push", std::string(veltrane::series_name(s)));
  }
  return names;
}

val design(const std::string& target_text, const val& inputs, const std::string& series_text,
           const std::string& find) {
  val out = val::object();
  const veltrane::TargetReading target = veltrane::read_target(target_text);
  if (!target.ok()) {
    out.set("failure", val("bad_target"));
    out.set("message", target.message);
    out.set("exact", std::string());
    out.set("candidates", val::array());
    return out;
  }
  TypedInputs typed(inputs);
  const std::size_t lp = veltrane::input_index(veltrane::Quantity::inductance);
  const std::size_t cp = veltrane::input_index(veltrane::Quantity::capacitance);
  if (find == "lp" || find == "both") typed.texts[lp] = "?";
  if (find == "cp" || find == "both") typed.texts[cp] = "?";
  const veltrane::DesignResult result = veltrane::design_from_texts(
      target.target, typed.texts, veltrane::read_series(series_text).value_or(veltrane::ESeries::E24));
  out.set("failure", val(design_failure_name(result.failure)));
  out.set("message", result.message);
  out.set("exact", result.exact_Lp ? veltrane::exact_text(result) : std::string());
  val candidates = val::array();
  for (const veltrane::DesignCandidate& c : result.candidates) {
    val one = val::object();
    one.set("lpText", c.lp_text);
    one.set("cpText", c.cp_text);
    // The texts by the field they go into.
    val fields = val::array();
    for (const auto& [quantity, text] : {std::pair{veltrane::Quantity::inductance, &c.lp_text},
                                         std::pair{veltrane::Quantity::capacitance, &c.cp_text}}) {
      val pair = val::array();
      pair.call<void>("push", link_fields()[veltrane::input_index(quantity)].id);
      pair.call<void>("push", *text);
      fields.call<void>("push", pair);
    }
    one.set("fields", fields);
    one.set("text", veltrane::candidate_text(target.target, c));
    one.set("errorPercent", c.error_percent);
    candidates.call<void>("push", one);
  }
  out.set("candidates", candidates);
  return out;
}

// The histograms beside the verdicts: as wide as the details windows' (320
// px), shown a third of the page's width.
constexpr veltrane::YieldChartOptions kPageHistogram{320, 200};

// The yield of the ideal network within the tolerance, as the details
// windows show it beside each harmonic's verdict; the boards are evaluated
// on this thread (the module has no others).
val yield_shown(const val& calculated, const std::string& lp_tolerance, const std::string& cp_tolerance) {
  const Calculated c(calculated);
  val out = val::object();
  val harmonics = val::array();
  std::string heading;
  const bool real = !calculated.isUndefined() && !calculated.isNull() && calculated["real"].isTrue();
  if (c.read && !real) {
    const veltrane::NetworkAnalysis analysis =
        analysis_of(c, veltrane::read_extra_fields(tolerance_texts(lp_tolerance, cp_tolerance)));
    const std::optional<veltrane::YieldRequest> request = veltrane::interactive_yield_request(analysis);
    std::optional<veltrane::YieldResult> result;
    if (request) result = veltrane::run_yield(*request, 1);
    if (result && result->ok()) heading = veltrane::yield_lines(*result).front();
    for (int n = 1; n <= static_cast<int>(veltrane::kHarmonicCaptions.size()); ++n) {
      const std::string text = veltrane::interactive_yield_text(analysis, result, n);
      if (text.empty()) break;
      val one = val::object();
      one.set("caption", std::string(veltrane::harmonic_caption(n)));
      one.set("verdict", veltrane::tolerance_text(analysis, static_cast<std::size_t>(n - 1)));
      one.set("text", text);
      one.set("svg", result ? veltrane::render_yield_histogram_svg(*result, n, kPageHistogram) : std::string());
      harmonics.call<void>("push", one);
    }
  }
  out.set("heading", heading);
  out.set("legend", heading.empty() ? std::string() : std::string(veltrane::kYieldTextLegend));
  out.set("harmonics", harmonics);
  return out;
}

val file_object(const veltrane::ExportText& file) {
  val out = val::object();
  out.set("text", file.text);
  out.set("error", file.error);
  return out;
}

// The files the page's links save, by their member in the object given back.
constexpr std::pair<const char*, veltrane::ExportFormat> kLinkFiles[] = {
    {"s1p", veltrane::ExportFormat::touchstone_one_port},
    {"s2p", veltrane::ExportFormat::touchstone_two_port},
    {"spice", veltrane::ExportFormat::spice},
    {"csv", veltrane::ExportFormat::csv},
};

// The files veltrane-calc writes for the same texts: the Touchstone files and
// the CSV on the grid from FREQ/10 to 30 FREQ, the SPICE subcircuit.
val exports(const val& calculated) {
  const Calculated c(calculated);
  val out = val::object();
  const veltrane::NetworkAnalysis analysis =
      veltrane::analyse_network(c.inputs, std::nullopt, c.losses);
  for (const auto& [name, format] : kLinkFiles) {
    const veltrane::ExportText file = c.read ? veltrane::export_file(format, analysis, c.texts)
                                             : veltrane::ExportText{{}, c.texts.message};
    out.set(name, file_object(file));
  }
  return out;
}

// ------------------------------------------------------- the parts as they are

constexpr std::size_t kPartFieldCount = veltrane::kPartFieldCaptions.size();

val part_names() {
  val out = val::array();
  for (const veltrane::form::PartFieldControl& f : veltrane::form::kPartFieldControls) {
    out.call<void>("push", std::string(f.id));
  }
  return out;
}

// The parasitic texts and measured files of a calculation, read.
struct TypedParts {
  TypedParts(const val& part_texts, const val& files) {
    for (std::size_t i = 0; i < kPartFieldCount; ++i) {
      typed[i] = part_texts.isArray() ? text_at(part_texts, i) : std::string();
      texts[i] = typed[i];
    }
    fields = veltrane::read_part_fields(texts);
    for (std::size_t i = 0; i < veltrane::form::kMeasuredPartControls.size(); ++i) {
      const val file = files.isArray() ? val(files[i]) : val::null();
      if (file.isUndefined() || file.isNull()) continue;
      const std::string name = file["name"].isString() ? file["name"].as<std::string>() : std::string();
      const std::string text = file["text"].isString() ? file["text"].as<std::string>() : std::string();
      veltrane::PartReading reading = veltrane::read_measured_part(std::string_view(text), name);
      if (!reading.ok()) {
        if (!file_message.empty()) file_message += ' ';
        file_message += reading.message;
        continue;
      }
      parts[i] = std::move(reading.part);
    }
  }

  const veltrane::MeasuredPart* part(veltrane::PartRole role) const {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (veltrane::form::kMeasuredPartControls[i].role == role && parts[i]) return &*parts[i];
    }
    return nullptr;
  }

  std::array<std::string, kPartFieldCount> typed;
  veltrane::PartTexts texts{};
  veltrane::PartFieldsReading fields;
  std::array<std::optional<veltrane::MeasuredPart>, veltrane::form::kMeasuredPartControls.size()> parts;
  std::string file_message;  // why a file holds no part
};

// A calculation with the parts as they are: a measured part's field is not read.
struct RealTyped {
  RealTyped(const val& inputs, const val& part_texts, const val& files)
      : typed(inputs), parts(part_texts, files) {
    real.quality = typed.extras.quality;
    real.parasitics = parts.fields.parasitics;
    real.measured_inductor = parts.part(veltrane::PartRole::inductor);
    real.measured_capacitor = parts.part(veltrane::PartRole::capacitor);
    if (real.measured_inductor) typed.texts[veltrane::input_index(veltrane::Quantity::inductance)] = {};
    if (real.measured_capacitor) typed.texts[veltrane::input_index(veltrane::Quantity::capacitance)] = {};
    message = typed.extras.message;
    for (const std::string* m : {&parts.fields.message, &parts.file_message}) {
      if (m->empty()) continue;
      if (!message.empty()) message += ' ';
      message += *m;
    }
    if (message.empty()) calculation = veltrane::run_calculate_real(typed.texts, real);
  }

  RealTyped(const RealTyped&) = delete;  // the calculation points into its own parts
  RealTyped& operator=(const RealTyped&) = delete;

  bool read() const { return message.empty(); }

  TypedInputs typed;
  TypedParts parts;
  veltrane::RealParts real;
  std::string message;  // the fields and files refused
  veltrane::RealCalculation calculation;
};

void set_part_states(val& out, const veltrane::PartFieldsReading& fields) {
  for (const veltrane::form::PartFieldControl& f : veltrane::form::kPartFieldControls) {
    out.set(std::string(f.id), std::string(veltrane::field_state_name(fields.state(f.field))));
  }
}

val calculate_real(const val& inputs, const val& part_texts, const val& files) {
  const RealTyped r(inputs, part_texts, files);
  veltrane::DisplayTexts texts = r.calculation.texts;
  if (!r.read()) {
    texts = {};
    texts.failure = CalculateFailure::not_understood;
    texts.message = r.message;
  }
  val out = calculation_object(texts, r.read(), r.typed.extras.quality);
  out.set("real", !r.real.ideal());
  val lines = val::array();
  val notes = val::array();
  if (r.read()) {
    for (const std::string& line : veltrane::real_part_lines(r.calculation)) lines.call<void>("push", line);
  }
  if (r.read() && r.calculation.evaluated) {
    for (const veltrane::RealHarmonic& h : r.calculation.network.harmonics) {
      for (const std::string& note : h.notes) notes.call<void>("push", note);
    }
  }
  out.set("lines", lines);
  out.set("notes", notes);
  for (const veltrane::form::MeasuredPartControl& m : veltrane::form::kMeasuredPartControls) {
    out.set(std::string(m.line_id),
            r.read() ? veltrane::part_line(m.role, r.calculation.network_inputs) : std::string());
  }
  set_part_states(out, r.parts.fields);
  out.set("partsNote", r.parts.fields.message);
  out.set("fileNote", r.parts.file_message);
  out.set("texts", inputs);
  out.set("partTexts", part_texts);
  out.set("files", files);
  return out;
}

// The calculation calculateReal gave, made again from what it took.
RealTyped real_again(const val& calculated) {
  const bool given = !calculated.isUndefined() && !calculated.isNull();
  return RealTyped(given ? val(calculated["texts"]) : val::array(),
                   given ? val(calculated["partTexts"]) : val::array(),
                   given ? val(calculated["files"]) : val::array());
}

val chart_real(const val& calculated) {
  const RealTyped r = real_again(calculated);
  std::string svg;
  std::string smith;
  std::string error;
  if (r.read() && r.calculation.evaluated) {
    const veltrane::ChartOptions options = veltrane::chart_options(r.calculation.texts);
    svg = veltrane::render_real_chart_svg(r.calculation, options);
    smith = veltrane::render_real_smith_svg(r.calculation, options);
  }
  if (svg.empty()) error = r.read() ? r.calculation.texts.message : r.message;
  if (svg.empty() && error.empty()) error = "The calculation stopped before the network.";
  val out = val::object();
  out.set("svg", svg);
  out.set("smith", smith);
  out.set("error", error);
  return out;
}

val exports_real(const val& calculated) {
  const RealTyped r = real_again(calculated);
  val out = val::object();
  for (const auto& [name, format] : kLinkFiles) {
    const veltrane::ExportText file =
        r.read() ? veltrane::export_real_file(format, r.calculation) : veltrane::ExportText{{}, r.message};
    out.set(name, file_object(file));
  }
  return out;
}

val measured_part_names() {
  val out = val::array();
  for (const veltrane::form::MeasuredPartControl& m : veltrane::form::kMeasuredPartControls) {
    val one = val::object();
    one.set("file", std::string(m.file_id));
    one.set("line", std::string(m.line_id));
    one.set("clear", std::string(m.clear_id));
    // The window's field the file stands in for.
    const veltrane::Quantity quantity =
        m.role == veltrane::PartRole::inductor ? veltrane::Quantity::inductance : veltrane::Quantity::capacitance;
    one.set("field", link_fields()[veltrane::input_index(quantity)].id);
    out.call<void>("push", one);
  }
  return out;
}

val read_part_fields(const val& part_texts) {
  const TypedParts parts(part_texts, val::null());
  val out = val::object();
  set_part_states(out, parts.fields);
  out.set("message", parts.fields.message);
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(veltrane) {
  emscripten::function("partNames", &part_names);
  emscripten::function("calculateReal", &calculate_real);
  emscripten::function("chartReal", &chart_real);
  emscripten::function("exportsReal", &exports_real);
  emscripten::function("readPartFields", &read_part_fields);
  emscripten::function("measuredPartNames", &measured_part_names);
  emscripten::function("inputNames", &input_names);
  emscripten::function("calculate", &calculate);
  emscripten::function("extraNames", &extra_names);
  emscripten::function("displayOrder", &display_order);
  emscripten::function("chart", &chart);
  emscripten::function("seriesNames", &series_names);
  emscripten::function("design", &design);
  emscripten::function("exports", &exports);
  emscripten::function("yieldShown", &yield_shown);
  emscripten::function("readFields", &read_fields);
  emscripten::function("linkKeys", &link_keys);
  emscripten::function("readLink", &read_link);
}
