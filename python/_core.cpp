// SPDX-License-Identifier: MIT
// veltrane._core: the core and veltrane-calc's JSON writers for Python. Every
// function takes the texts as typed (the package turns numbers into texts)
// and returns what veltrane-calc writes for them; the package around it
// reads the JSON. The core keeps no state, so the interpreter lock is let go
// around every core call.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "design_report.h"
#include "report.h"
#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/design.h"
#include "veltrane/details.h"
#include "veltrane/extra_fields.h"
#include "veltrane/exports.h"
#include "veltrane/sweep.h"
#include "veltrane/texts.h"

namespace py = pybind11;

namespace {

using veltrane::InputTexts;

// The parts the calculation may take besides the three texts, as typed.
struct Extras {
  std::optional<std::string> ql, qc, tolerance_lp, tolerance_cp;
};

// Raised for an option's text that cannot be read: the package turns it
// into ValueError.
[[noreturn]] void refuse_option(const std::string& option, const std::string& wanted,
                                const std::string& text) {
  std::string message = option + ": " + wanted + ", not '";
  veltrane::cli::append_printable(message, text.substr(0, 40));
  message += "'";
  throw py::value_error(message);
}

veltrane::QualityFactors quality_of(const Extras& extras) {
  const std::string kWanted(veltrane::kQualityFactorRule);
  veltrane::QualityFactors q;
  if (extras.ql) {
    q.inductor = veltrane::read_quality_factor(*extras.ql);
    if (!q.inductor) refuse_option("ql", kWanted, *extras.ql);
  }
  if (extras.qc) {
    q.capacitor = veltrane::read_quality_factor(*extras.qc);
    if (!q.capacitor) refuse_option("qc", kWanted, *extras.qc);
  }
  return q;
}

// One part's tolerance percentage; 0 (an exact part) when not given.
double tolerance_percent_of(const std::optional<std::string>& text) {
  if (!text) return 0;
  const std::optional<double> percent = veltrane::read_tolerance_percent(*text);
  if (!percent) refuse_option("tolerance", std::string(veltrane::kTolerancePercentRule), *text);
  return *percent;
}

std::optional<veltrane::Tolerance> tolerance_of(const Extras& extras) {
  if (!extras.tolerance_lp && !extras.tolerance_cp) return std::nullopt;
  return veltrane::Tolerance{tolerance_percent_of(extras.tolerance_lp), tolerance_percent_of(extras.tolerance_cp)};
}

// One calculation as veltrane-calc makes it: the ten texts with the numbers
// read, and the analysis when all three were read.
struct Calculation {
  veltrane::DisplayTexts texts;
  std::optional<veltrane::NetworkAnalysis> analysis;
};

Calculation calculate(const InputTexts& texts, const veltrane::QualityFactors& quality,
                      const std::optional<veltrane::Tolerance>& tolerance) {
  Calculation c{veltrane::run_calculate(texts, quality), std::nullopt};
  if (c.texts.reading.ok()) {
    c.analysis = veltrane::analyse_network(c.texts.reading.inputs, tolerance, quality);
  }
  return c;
}

// The result of calculate_json: the JSON line (without its line end), the
// index of the field that could not be read (-1 when all were), and the
// table veltrane-calc prints.
using JsonResult = std::tuple<std::string, int, std::string>;

JsonResult calculate_json(const std::string& freq, const std::string& lp, const std::string& cp,
                          const Extras& extras) {
  const veltrane::QualityFactors quality = quality_of(extras);
  const std::optional<veltrane::Tolerance> tolerance = tolerance_of(extras);
  py::gil_scoped_release unlocked;
  const Calculation c = calculate(InputTexts{freq, lp, cp}, quality, tolerance);
  std::string line;
  veltrane::cli::append_json(line, c.texts, {&c.texts.reading, c.analysis ? &*c.analysis : nullptr});
  if (!line.empty() && line.back() == '\n') line.pop_back();
  std::string table;
  veltrane::cli::append_table(table, c.texts);
  if (c.analysis) veltrane::cli::append_lossy_lines(table, *c.analysis);
  if (c.analysis) veltrane::cli::append_tolerance_lines(table, *c.analysis);
  return {line, c.texts.reading.failed_field, table};
}

// Raised when a field cannot be read: the package turns it into InputError.
struct FieldRefused {
  std::string message;
  int field;
};

veltrane::InputReading read_or_refuse(const InputTexts& texts) {
  veltrane::InputReading reading = veltrane::read_inputs(texts);
  if (!reading.ok()) throw FieldRefused{reading.message, reading.failed_field};
  return reading;
}

std::optional<veltrane::FrequencyGrid> grid_of(const std::optional<std::string>& start,
                                               const std::optional<std::string>& stop,
                                               std::optional<std::size_t> points) {
  if (!start && !stop && !points) return std::nullopt;
  if (!start || !stop || !points) {
    throw py::value_error("sweep: give start, stop and points together, or none of them");
  }
  const std::string text = *start + ":" + *stop + ":" + std::to_string(*points);
  std::optional<veltrane::FrequencyGrid> grid;
  if (start->find(':') == std::string::npos && stop->find(':') == std::string::npos) {
    grid = veltrane::read_frequency_grid(text);
  }
  if (!grid) {
    refuse_option("sweep",
                  "give " + veltrane::frequency_grid_rule("start", "stop"),
                  text);
  }
  return grid;
}

// Raised when a file cannot be made: the package turns it into ExportError.
struct ExportRefused {
  std::string message;
};

std::string exported(const veltrane::ExportText& file, const std::string& what) {
  if (!file.ok()) throw ExportRefused{"no " + what + " written: " + file.error};
  return file.text;
}

std::string touchstone(const std::string& freq, const std::string& lp, const std::string& cp,
                       int ports, double z0_ohm, const std::optional<std::string>& start,
                       const std::optional<std::string>& stop, std::optional<std::size_t> points,
                       const Extras& extras) {
  const veltrane::QualityFactors quality = quality_of(extras);
  const std::optional<veltrane::FrequencyGrid> given = grid_of(start, stop, points);
  if (ports != 1 && ports != 2) throw py::value_error("ports: give 1 (.s1p) or 2 (.s2p)");
  if (!veltrane::is_valid_reference(z0_ohm)) {
    throw py::value_error("z0: " + std::string(veltrane::kReferenceRule));
  }
  py::gil_scoped_release unlocked;
  const veltrane::InputReading reading = read_or_refuse(InputTexts{freq, lp, cp});
  veltrane::FrequencyGrid grid;
  if (given) {
    grid = *given;
  } else if (reading.inputs.freq > 0) {
    grid = veltrane::default_grid(reading.inputs.freq);
  } else {
    throw ExportRefused{"no Touchstone file written: its frequencies run from FREQ/10 to 30 FREQ; "
                        "give a FREQ above 0 or start, stop and points"};
  }
  const auto form = ports == 1 ? veltrane::TouchstoneForm::one_port : veltrane::TouchstoneForm::two_port;
  return exported(veltrane::write_touchstone(reading.inputs, grid, form, z0_ohm, quality), "Touchstone file");
}

std::string spice(const std::string& freq, const std::string& lp, const std::string& cp, const Extras& extras) {
  const veltrane::QualityFactors quality = quality_of(extras);
  py::gil_scoped_release unlocked;
  const veltrane::InputReading reading = read_or_refuse(InputTexts{freq, lp, cp});
  return exported(veltrane::write_spice_subcircuit(reading.inputs, quality), "SPICE subcircuit");
}

// The calculation at FREQ for a chart; nothing to draw when it stopped
// before the network.
Calculation chart_calculation(const InputTexts& texts, const Extras& extras) {
  const veltrane::QualityFactors quality = quality_of(extras);
  const std::optional<veltrane::Tolerance> tolerance = tolerance_of(extras);
  py::gil_scoped_release unlocked;
  Calculation c = calculate(texts, quality, tolerance);
  if (!c.texts.reading.ok()) throw FieldRefused{c.texts.reading.message, c.texts.reading.failed_field};
  return c;
}

std::string reactance_chart_svg(const std::string& freq, const std::string& lp, const std::string& cp,
                                const Extras& extras) {
  const Calculation c = chart_calculation(InputTexts{freq, lp, cp}, extras);
  py::gil_scoped_release unlocked;
  std::string svg = veltrane::render_chart_svg(*c.analysis, veltrane::chart_options(c.texts));
  if (svg.empty()) throw ExportRefused{"no chart written: the calculation stopped before the network"};
  return svg;
}

std::string smith_chart_svg(const std::string& freq, const std::string& lp, const std::string& cp,
                            double z0_ohm, const std::optional<std::string>& start,
                            const std::optional<std::string>& stop, std::optional<std::size_t> points,
                            const Extras& extras) {
  if (!veltrane::is_valid_reference(z0_ohm)) {
    throw py::value_error("z0: " + std::string(veltrane::kReferenceRule));
  }
  const std::optional<veltrane::FrequencyGrid> grid = grid_of(start, stop, points);
  const Calculation c = chart_calculation(InputTexts{freq, lp, cp}, extras);
  py::gil_scoped_release unlocked;
  veltrane::SmithSweep sweep;
  if (grid) sweep = {grid->from_ghz, grid->to_ghz, grid->points};
  std::string svg = veltrane::render_smith_svg(*c.analysis, veltrane::chart_options(c.texts), z0_ohm, sweep);
  if (svg.empty()) throw ExportRefused{"no Smith chart written: the calculation stopped before the network"};
  return svg;
}

// A column of the sweep: the value of each point, NaN where its cell is empty.
template <class Cell>
py::array_t<double> column(const std::vector<veltrane::SweepPoint>& points, Cell cell) {
  py::array_t<double> out(static_cast<py::ssize_t>(points.size()));
  auto view = out.mutable_unchecked<1>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::optional<double> v = cell(points[i]);
    view(static_cast<py::ssize_t>(i)) = v ? *v : std::nan("");
  }
  return out;
}

py::dict sweep(const std::string& lp, const std::string& cp, const std::string& start,
               const std::string& stop, std::size_t points, const Extras& extras) {
  const veltrane::QualityFactors quality = quality_of(extras);
  const veltrane::FrequencyGrid grid = *grid_of(start, stop, points);
  std::vector<veltrane::SweepPoint> swept;
  std::string csv, failure;
  {
    py::gil_scoped_release unlocked;
    const veltrane::InputReading reading = read_or_refuse(InputTexts{"", lp, cp});
    swept = veltrane::sweep_network(reading.inputs, grid.from_ghz, grid.to_ghz, grid.points, quality);
    csv = veltrane::sweep_csv(swept);
    failure = veltrane::sweep_failure_message(swept);
  }
  using P = veltrane::SweepPoint;
  const auto value_of = [](veltrane::ReactanceKind kind) {
    return [kind](const P& p) { return p.kind == kind ? p.value : std::nullopt; };
  };
  py::list types;
  for (const P& p : swept) types.append(p.kind ? std::string(veltrane::kind_name(*p.kind)) : std::string());
  py::dict d;
  d["freq_ghz"] = column(swept, [](const P& p) { return std::optional<double>(p.freq_ghz); });
  d["susceptance_ms"] = column(swept, [](const P& p) { return p.susceptance_ms; });
  d["reactance_ohm"] = column(swept, [](const P& p) { return p.reactance_ohm; });
  d["impedance_ohm"] = column(swept, [](const P& p) { return p.impedance_ohm; });
  d["type"] = types;
  d["capacitance_pf"] = column(swept, value_of(veltrane::ReactanceKind::Capacitive));
  d["inductance_nh"] = column(swept, value_of(veltrane::ReactanceKind::Inductive));
  d["csv"] = csv;
  d["failure"] = failure;
  return d;
}

// The --design --json object (without its line end); ValueError for what
// veltrane-calc refuses as a usage error.
std::string design_json(const std::string& target_text, const std::string& freq, const std::string& lp,
                        const std::string& cp, const std::string& series_text, const Extras& extras) {
  const veltrane::TargetReading target = veltrane::read_target(target_text);
  if (!target.ok()) throw py::value_error("target: " + target.message);
  const std::optional<veltrane::ESeries> series = veltrane::read_series(series_text);
  if (!series) refuse_option("series", std::string(veltrane::kSeriesRule), series_text);
  const std::optional<veltrane::Tolerance> tolerance = tolerance_of(extras);
  py::gil_scoped_release unlocked;
  const veltrane::DesignResult result =
      veltrane::design_from_texts(target.target, InputTexts{freq, lp, cp}, *series, tolerance);
  if (result.failure == veltrane::DesignFailure::nothing_to_find) throw py::value_error(result.message);
  std::string out;
  veltrane::cli::append_design_json(out, {target.target, *series, tolerance, &result});
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A number as the shortest text that reads back as the same double.
std::string number_text(double value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The Veltrane core; use the package veltrane.";
  static py::exception<FieldRefused> field_refused(m, "FieldRefused", PyExc_ValueError);
  static py::exception<ExportRefused> export_refused(m, "ExportRefused", PyExc_ValueError);
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const FieldRefused& e) {
      PyErr_SetObject(field_refused.ptr(), py::make_tuple(e.message, e.field).ptr());
    } catch (const ExportRefused& e) {
      PyErr_SetString(export_refused.ptr(), e.message.c_str());
    }
  });

  py::class_<Extras>(m, "Extras")
      .def(py::init<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>,
                    std::optional<std::string>>(),
           py::arg("ql"), py::arg("qc"), py::arg("tolerance_lp"), py::arg("tolerance_cp"));

  m.def("number_text", &number_text, py::arg("value"));
  m.def("calculate_json", &calculate_json, py::arg("freq"), py::arg("lp"), py::arg("cp"), py::arg("extras"));
  m.def("sweep", &sweep, py::arg("lp"), py::arg("cp"), py::arg("start"), py::arg("stop"), py::arg("points"),
        py::arg("extras"));
  m.def("design_json", &design_json, py::arg("target"), py::arg("freq"), py::arg("lp"), py::arg("cp"),
        py::arg("series"), py::arg("extras"));
  m.def("touchstone", &touchstone, py::arg("freq"), py::arg("lp"), py::arg("cp"), py::arg("ports"),
        py::arg("z0"), py::arg("start"), py::arg("stop"), py::arg("points"), py::arg("extras"));
  m.def("spice", &spice, py::arg("freq"), py::arg("lp"), py::arg("cp"), py::arg("extras"));
  m.def("reactance_chart_svg", &reactance_chart_svg, py::arg("freq"), py::arg("lp"), py::arg("cp"),
        py::arg("extras"));
  m.def("smith_chart_svg", &smith_chart_svg, py::arg("freq"), py::arg("lp"), py::arg("cp"), py::arg("z0"),
        py::arg("start"), py::arg("stop"), py::arg("points"), py::arg("extras"));
}
