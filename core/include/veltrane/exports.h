// SPDX-License-Identifier: MIT
#pragma once

#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/losses.h"
#include "veltrane/network.h"
#include "veltrane/sweep.h"

namespace veltrane {

// The admittance of the network between its two terminals, in siemens. A
// short (no inductor) has no finite admittance: `is_short` is set and `siemens`
// is 0.
struct Admittance {
  std::complex<double> siemens;
  bool is_short = false;
};

// The network (inputs.Lp, inputs.Cp; inputs.freq is not used) at freq_ghz,
// with the losses of `quality`: the conductance and susceptance that
// immittance_at gives there, so every export, the Smith chart and the texts
// share one model. Without losses the susceptance is the one evaluate_network
// computes at that frequency, bit for bit, and exactly 0 at exact resonance.
// Empty where the evaluation stops before the susceptances or a factor is
// not valid.
std::optional<Admittance> one_port_admittance(const NetworkInputs& inputs, double freq_ghz,
                                              const QualityFactors& quality = {}) noexcept;

// The S-parameters of a shunt element across a through line.
struct ShuntSParameters {
  std::complex<double> s11;  // = S22
  std::complex<double> s21;  // = S12
};

// S11 of the admittance `y` as a one-port to ground, to the reference z0_ohm
// (positive). Finite for every admittance: a short gives -1, an open or a
// resonance 1.
std::complex<double> one_port_s11(const Admittance& y, double z0_ohm) noexcept;

// The S-parameters of the admittance `y` as a shunt element across a through
// line of reference z0_ohm (positive). Finite for every admittance: a short
// gives S11 = -1 and S21 = 0, an open or a resonance S11 = 0 and S21 = 1.
ShuntSParameters shunt_s_parameters(const Admittance& y, double z0_ohm) noexcept;

inline constexpr std::size_t kDefaultGridPoints = 201;

// The grid used when none is given: 201 points from Fo/10 to 30 Fo (10 × 3 Fo).
FrequencyGrid default_grid(double fundamental_ghz) noexcept;

// The network as a one-port to ground (.s1p) or as a shunt element across a
// through line (.s2p).
enum class TouchstoneForm { one_port, two_port };

// True when z0_ohm is finite and above 0.
bool is_valid_reference(double z0_ohm) noexcept;

// What a reference impedance must be, as a refusal says it.
inline constexpr std::string_view kReferenceRule = "give the reference impedance in ohms, a finite number above 0";

// A written file, or `error` (one sentence naming the cause) with `text` empty.
struct ExportText {
  std::string text;
  std::string error;

  bool ok() const noexcept { return error.empty(); }
};

// A Touchstone 1.1 file of the network on the grid: "!" comment lines first
// (the inputs, the losses, the resonance and the value of pi), then
// "# GHz S RI R <z0>", then one line per frequency, strictly ascending, every
// number in exponent notation with the digits that read back to the same
// double, separated by single spaces, lines ending in LF. S comes from
// one_port_admittance with the losses of `quality`, so it is finite at exact
// resonance and for a missing part. Fails when the grid, the reference or a
// quality factor is not valid, when two grid points are the same double, or
// when a point cannot be calculated for any other cause than exact resonance
// (the cause as sweep_failure_message gives it).
ExportText write_touchstone(const NetworkInputs& inputs, const FrequencyGrid& grid,
                            TouchstoneForm form, double z0_ohm = kDefaultReferenceOhm,
                            const QualityFactors& quality = {});

// The network as a SPICE subcircuit between nodes p and n:
// "* " comment lines (the inputs, the losses, the resonance, the value of pi),
// then ".subckt VELTRANE_LC p n", the inductor (L1) and capacitor (C1) in henry
// and farad with SPICE scale suffixes (3.3n, 2.2p), ".ends VELTRANE_LC". A
// missing capacitor is left out; a missing inductor is a short, written as a
// 0 V source V1 (a 0 ohm resistor is not a short in every simulator). With
// losses each lossy part has its series resistance at inputs.freq: R1 =
// wL/QL after L1, R2 = 1/(wC QC) after C1 (in ohms, with the program's pi),
// and a comment that constant Q is exact at that frequency only. Fails for
// parts that are not finite or of opposite signs, an invalid factor, or
// losses without a frequency above 0.
ExportText write_spice_subcircuit(const NetworkInputs& inputs, const QualityFactors& quality = {});

// The sweep as CSV: the header freq_ghz,susceptance_ms,reactance_ohm,
// impedance_ohm,type,capacitance_pf,inductance_nh, then one line per point
// with numbers in the shortest form that reads back the same (as in
// veltrane-calc's JSON), the effective value in the column of its kind and
// the other empty; cells not computed are empty. Lines end in LF.
std::string sweep_csv(const std::vector<SweepPoint>& points);

// The name the subcircuit is defined with.
inline constexpr std::string_view kSubcircuitName = "VELTRANE_LC";

// `value` in exponent notation with the shortest digits that read back to the
// same double and always a decimal point: "1.9e+00", "5.0e+01", "-2.5e-03";
// 0 and -0 are "0.0e+00". Empty for a value that is not finite.
std::string exponent_text(double value);

// `value` in `unit_exponent` units (-9 for nH, -12 for pF) as a SPICE number
// in the base unit: the same decimal digits with the scale suffix f, p, n or u
// ("3.3n", "4.7u", "220f"), or with an exponent outside that range
// ("1.5e-3"). Empty for a value that is not finite.
std::string spice_number(double value, int unit_exponent);

}  // namespace veltrane
