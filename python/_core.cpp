// SPDX-License-Identifier: MIT
// veltrane._core: veltrane-calc's requests for Python. Every function takes
// the texts as typed (the package turns numbers into texts) and returns what
// veltrane-calc writes for them; the package around it reads the JSON. The core keeps no state, so the interpreter lock is let go
// around every core call.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "calculation.h"
#include "design_report.h"
#include "options.h"
#include "parts_report.h"
#include "report.h"
#include "requests.h"
#include "yield_report.h"
#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/chart.h"
#include "veltrane/design.h"
#include "veltrane/details.h"
#include "veltrane/exports.h"
#include "veltrane/extra_fields.h"
#include "veltrane/parts.h"
#include "veltrane/sweep.h"
#include "veltrane/texts.h"
#include "veltrane/yield.h"

namespace py = pybind11;

namespace {

using veltrane::InputTexts;
using veltrane::cli::Extras;
using veltrane::cli::GridTexts;
using veltrane::cli::Refusal;
using veltrane::cli::Reply;

// Raised when a field cannot be read: the package turns it into InputError.
struct FieldRefused {
  std::string message;
  int field;
};

// Raised when a file cannot be made: the package turns it into ExportError.
struct ExportRefused {
  std::string message;
};

// The reply's text, or the exception for its refusal (ValueError for an
// option's).
std::string answer(Reply reply) {
  switch (reply.refusal) {
    case Refusal::none: break;
    case Refusal::option: throw py::value_error(reply.text);
    case Refusal::field: throw FieldRefused{reply.text, reply.field};
    case Refusal::file: throw ExportRefused{reply.text};
  }
  return std::move(reply.text);
}

GridTexts grid_of(const std::optional<std::string>& start, const std::optional<std::string>& stop,
                  std::optional<std::size_t> points) {
  return {start, stop, points ? std::optional<std::uint64_t>(*points) : std::nullopt};
}

// The result of calculate_json: the JSON line (without its line end), the
// index of the field that could not be read (-1 when all were), and the
// table veltrane-calc prints.
using JsonResult = std::tuple<std::string, int, std::string>;

JsonResult calculate_json(const std::string& freq, const std::string& lp, const std::string& cp,
                          const Extras& extras) {
  veltrane::cli::CalculateReply c;
  {
    py::gil_scoped_release unlocked;
    c = veltrane::cli::calculate_json(InputTexts{freq, lp, cp}, extras);
  }
  if (c.reply.refusal == Refusal::option) throw py::value_error(c.reply.text);
  return {c.reply.text, c.reply.field, c.table};
}

std::string touchstone(const std::string& freq, const std::string& lp, const std::string& cp,
                       int ports, double z0_ohm, const std::optional<std::string>& start,
                       const std::optional<std::string>& stop, std::optional<std::size_t> points,
                       const Extras& extras) {
  py::gil_scoped_release unlocked;
  return answer(veltrane::cli::touchstone(InputTexts{freq, lp, cp}, ports, z0_ohm,
                                          grid_of(start, stop, points), extras));
}

std::string spice(const std::string& freq, const std::string& lp, const std::string& cp, const Extras& extras) {
  py::gil_scoped_release unlocked;
  return answer(veltrane::cli::spice(InputTexts{freq, lp, cp}, extras));
}

std::string reactance_chart_svg(const std::string& freq, const std::string& lp, const std::string& cp,
                                const Extras& extras) {
  py::gil_scoped_release unlocked;
  return answer(veltrane::cli::reactance_chart_svg(InputTexts{freq, lp, cp}, extras));
}

std::string smith_chart_svg(const std::string& freq, const std::string& lp, const std::string& cp,
                            double z0_ohm, const std::optional<std::string>& start,
                            const std::optional<std::string>& stop, std::optional<std::size_t> points,
                            const Extras& extras) {
  py::gil_scoped_release unlocked;
  return answer(veltrane::cli::smith_chart_svg(InputTexts{freq, lp, cp}, z0_ohm,
                                               grid_of(start, stop, points), extras));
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
  veltrane::cli::SweepReply swept;
  {
    py::gil_scoped_release unlocked;
    swept = veltrane::cli::sweep(lp, cp, grid_of(start, stop, points), extras);
  }
  const std::string csv = answer(swept.reply);
  using P = veltrane::SweepPoint;
  const auto value_of = [](veltrane::ReactanceKind kind) {
    return [kind](const P& p) { return p.kind == kind ? p.value : std::nullopt; };
  };
  py::list types;
  for (const P& p : swept.points) {
    types.append(p.kind ? std::string(veltrane::kind_name(*p.kind)) : std::string());
  }
  py::dict d;
  d["freq_ghz"] = column(swept.points, [](const P& p) { return std::optional<double>(p.freq_ghz); });
  d["susceptance_ms"] = column(swept.points, [](const P& p) { return p.susceptance_ms; });
  d["reactance_ohm"] = column(swept.points, [](const P& p) { return p.reactance_ohm; });
  d["impedance_ohm"] = column(swept.points, [](const P& p) { return p.impedance_ohm; });
  d["type"] = types;
  d["capacitance_pf"] = column(swept.points, value_of(veltrane::ReactanceKind::Capacitive));
  d["inductance_nh"] = column(swept.points, value_of(veltrane::ReactanceKind::Inductive));
  d["csv"] = csv;
  d["failure"] = swept.failure;
  return d;
}

// The --design --json object (without its line end); ValueError for what
// veltrane-calc refuses as a usage error.
std::string design_json(const std::string& target, const std::string& freq, const std::string& lp,
                        const std::string& cp, const std::string& series, const Extras& extras) {
  py::gil_scoped_release unlocked;
  return answer(veltrane::cli::design_json(target, InputTexts{freq, lp, cp}, series, extras));
}

// A number as the shortest text that reads back as the same double.
std::string number_text(double value) { return veltrane::shortest_text(value); }

// ------------------------------------------- veltrane-calc's own command line

// Raised for what veltrane-calc refuses before it calculates (a usage
// error, a file that holds no part): its message without the program's name
// and the pointer to the help. The package turns it into ValueError.
struct CommandRefused {
  std::string message;
};

std::string without_frame(std::string message) {
  constexpr std::string_view kProgram = "veltrane-calc: ";
  constexpr std::string_view kHelp = " (see --help)";
  while (!message.empty() && message.back() == '\n') message.pop_back();
  if (message.rfind(kProgram, 0) == 0) message.erase(0, kProgram.size());
  if (message.size() >= kHelp.size() && message.compare(message.size() - kHelp.size(), kHelp.size(), kHelp) == 0) {
    message.erase(message.size() - kHelp.size());
  }
  return message;
}

// The options of `arguments` (without the program's name) as veltrane-calc
// reads them; its usage errors raised.
veltrane::cli::Options parse_or_refuse(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv{"veltrane-calc"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  veltrane::cli::ParsedCommandLine parsed =
      veltrane::cli::parse_command_line(static_cast<int>(argv.size()), argv.data());
  if (parsed.done) throw CommandRefused{without_frame(parsed.err.empty() ? parsed.out : parsed.err)};
  return std::move(parsed.options);
}

// The result of command_json: the JSON line veltrane-calc writes (without
// its line end), the index of the field that could not be read (-1), the
// table it prints, and the yield's refusal (empty when none).
using CommandResult = std::tuple<std::string, int, std::string, std::string>;

// veltrane-calc --json ARGUMENTS for one calculation at FREQ: the texts,
// parts, parasitics, insertion loss and yield, written by its own writers.
CommandResult command_json(const std::vector<std::string>& arguments) {
  const veltrane::cli::Options options = parse_or_refuse(arguments);
  if (!options.json || !options.has_frequency() || options.design || options.part_info || options.sweep ||
      options.chart || options.smith || options.touchstone || options.spice) {
    throw CommandRefused{"give --json and FREQ LP CP alone"};
  }
  py::gil_scoped_release unlocked;
  const veltrane::cli::LoadedParts loaded = veltrane::cli::load_parts(options);
  if (loaded.status != veltrane::cli::kExitOk) throw CommandRefused{loaded.message};
  const veltrane::RealParts parts = veltrane::cli::real_parts(options, loaded);
  const veltrane::cli::Calculation c = veltrane::cli::calculate(options.texts, options, true, parts);
  const veltrane::DisplayTexts& shown = c.texts;
  const veltrane::cli::PartsReport report = veltrane::cli::parts_report(c, options);
  const std::optional<veltrane::YieldResult> yield =
      shown.complete() ? veltrane::cli::yield_of(options, shown.reading) : std::nullopt;
  std::string line;
  veltrane::cli::append_json(line, shown, veltrane::cli::numbers_of(c, report));
  if (options.yield_samples) veltrane::cli::append_yield_json(line, yield ? &*yield : nullptr);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  std::string table;
  veltrane::cli::append_table_and_lines(table, c, report, yield ? &*yield : nullptr);
  return {line, shown.reading.failed_field, table, yield && !yield->ok() ? yield->message : std::string()};
}

// veltrane-calc --part-info FILE --json ARGUMENTS: the object, without its line end.
std::string part_info_json(const std::vector<std::string>& arguments) {
  const veltrane::cli::Options options = parse_or_refuse(arguments);
  if (!options.part_info) throw CommandRefused{"give --part-info FILE"};
  py::gil_scoped_release unlocked;
  const veltrane::cli::LoadedPart loaded = veltrane::cli::load_part(*options.part_info, options.fixture);
  if (!loaded.part) throw CommandRefused{loaded.message};
  std::string out;
  veltrane::cli::append_part_info(out, veltrane::part_info(*loaded.part, loaded.ports, options.fixture), true);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The Veltrane core; use the package veltrane.";
  static py::exception<FieldRefused> field_refused(m, "FieldRefused", PyExc_ValueError);
  static py::exception<ExportRefused> export_refused(m, "ExportRefused", PyExc_ValueError);
  static py::exception<CommandRefused> command_refused(m, "CommandRefused", PyExc_ValueError);
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const FieldRefused& e) {
      PyErr_SetObject(field_refused.ptr(), py::make_tuple(e.message, e.field).ptr());
    } catch (const ExportRefused& e) {
      PyErr_SetString(export_refused.ptr(), e.message.c_str());
    } catch (const CommandRefused& e) {
      PyErr_SetString(command_refused.ptr(), e.message.c_str());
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
  m.def("command_json", &command_json, py::arg("arguments"));
  m.def("part_info_json", &part_info_json, py::arg("arguments"));
}
