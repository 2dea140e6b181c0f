// SPDX-License-Identifier: MIT
// Parts as they are: a capacitor with its series inductance and resistance,
// an inductor with its series resistance and self-capacitance, and parts
// measured by their makers, read from Touchstone files. Units as everywhere:
// GHz, nH, pF; resistances and impedances in ohms.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/analysis.h"
#include "veltrane/calculate.h"
#include "veltrane/design.h"
#include "veltrane/exports.h"
#include "veltrane/losses.h"
#include "veltrane/network.h"
#include "veltrane/sweep.h"

namespace veltrane {

// ---------------------------------------------------------------- parasitics

// The capacitor C in series with ESL and ESR. The inductance may be given
// instead by the capacitor's own resonance: ESL = 1 / (w_srf^2 C). A member
// not given is absent (0 nH, 0 ohm).
struct CapacitorParasitics {
  std::optional<double> esl_nh;
  std::optional<double> esr_ohm;
  std::optional<double> srf_ghz;
};

// The inductor L in series with Rs, both in parallel with Cpar. Cpar may be
// given instead by the inductor's own resonance: Cpar = 1 / (w_srf^2 L).
struct InductorParasitics {
  std::optional<double> cpar_pf;
  std::optional<double> rs_ohm;
  std::optional<double> srf_ghz;
};

struct Parasitics {
  InductorParasitics inductor;
  CapacitorParasitics capacitor;

  bool none() const noexcept {
    return !inductor.cpar_pf && !inductor.rs_ohm && !inductor.srf_ghz && !capacitor.esl_nh &&
           !capacitor.esr_ohm && !capacitor.srf_ghz;
  }
};

// The ESL of a capacitor of cp_pf: as given, from its SRF (1 / (w_srf^2 C)),
// or 0; in nH.
double parasitic_esl_nh(const CapacitorParasitics& capacitor, double cp_pf) noexcept;

// The Cpar of an inductor of lp_nh: as given, from its SRF, or 0; in pF.
double parasitic_cpar_pf(const InductorParasitics& inductor, double lp_nh) noexcept;

// ------------------------------------------------------------ measured parts

enum class NetworkParameter { S, Y, Z };

// How a two-port file measured its part: between port 1 and port 2 (the
// makers' usual fixture; the part is Z = -1/Y21, exact with pads to ground)
// or from the line to ground (Z = Z21).
enum class Fixture { series_through, shunt_through };

// The network data of a one-port or two-port Touchstone file, as written in
// it: frequencies in Hz, ascending; for each, ports x ports parameters in
// matrix order (11, then 11 12 21 22), Y and Z in siemens and ohms (a version
// 1 file's normalised values already multiplied out).
struct TouchstoneData {
  int ports = 0;
  int version = 1;  // 1 or 2
  NetworkParameter parameter = NetworkParameter::S;
  std::vector<double> reference_ohm;  // one per port, real and positive
  std::vector<double> freq_hz;
  std::vector<std::complex<double>> values;  // ports * ports per frequency
  std::vector<int> lines;                    // the line each frequency starts on

  std::size_t points() const noexcept { return freq_hz.size(); }
  std::complex<double> at(std::size_t point, int row, int column) const noexcept {
    const auto p = static_cast<std::size_t>(ports);
    return values[point * p * p + static_cast<std::size_t>(row) * p +
                  static_cast<std::size_t>(column)];
  }
};

// A file read, or why not: `message` names the line and what was found there
// ("line 7: 'nan' is not a finite number"); `line` is that line (1-based), 0
// for a fault of the whole file.
struct TouchstoneReading {
  TouchstoneData data;
  std::string message;  // empty when the file was read
  int line = 0;

  bool ok() const noexcept { return message.empty(); }
};

// The number of ports a file name's extension gives: 1 for ".s1p", 2 for
// ".s2p" (any case); 0 for any other name (a version 2 file says it itself).
int ports_from_file_name(std::string_view file_name) noexcept;

// Reads a Touchstone file line by line, keeping only the network data:
// version 1 (an option line "# GHz S MA R 50" in any case and order, with
// the standard's defaults for what it leaves out; '!' comments; a two-port's
// data in the order 11 21 12 22, one line a frequency; a noise block after
// it, started by a frequency not above the last, skipped) and version 2.0
// ([Version] 2.0, [Number of Ports], [Two-Port Data Order],
// [Number of Frequencies], [Number of Noise Frequencies], [Reference],
// [Matrix Format] Full, [Network Data], [Noise Data], [End]; Y and Z not
// normalised). `ports` is the count the file's name gives (0: unknown; a
// version 1 file then is refused). Only one-ports and two-ports are read.
// Refused, with the line: text that is no number, NaN or infinity, a wrong
// count of values, frequencies not ascending, an unknown keyword or option,
// a complex reference impedance, a count that the data do not meet, no data.
// Never throws for any input.
TouchstoneReading read_touchstone(std::istream& in, int ports);
TouchstoneReading read_touchstone(std::string_view text, int ports);

// A part as measured: its impedance at each of the file's frequencies.
struct MeasuredPart {
  std::string name;                              // the file's name, as messages give it
  std::vector<double> freq_ghz;                  // ascending
  std::vector<std::complex<double>> impedance_ohm;
};

// A part, or why the file does not make one (`message`, with the line when a
// point is at fault).
struct PartReading {
  MeasuredPart part;
  std::string message;  // empty when the part was made

  bool ok() const noexcept { return message.empty(); }
};

// The part a file holds: a one-port Z = Z0 (1 + S11) / (1 - S11) (or 1/Y11,
// Z11); a two-port by its fixture, series-through Z = -1/Y21 and
// shunt-through Z = Z21, from S with the ports' equal reference. Refused
// where the part's impedance is not finite at some frequency (a through
// without transmission, an open one-port), naming the frequency and line.
PartReading measured_part(const TouchstoneData& data, Fixture fixture, std::string_view name);

// read_touchstone, then measured_part, with the ports from `name`.
PartReading read_measured_part(std::istream& in, std::string_view name,
                               Fixture fixture = Fixture::series_through);
PartReading read_measured_part(std::string_view text, std::string_view name,
                               Fixture fixture = Fixture::series_through);

// The part's impedance at f GHz, its real and imaginary parts interpolated
// linearly in frequency between the file's points (a file point exactly).
// Outside the file's band nothing is extrapolated: `message` says where the
// frequency lies, naming `what` ("3 Fo = 5.70 GHz is above the highest
// frequency in cap.s2p, 3.00 GHz").
struct ImpedanceAt {
  std::complex<double> impedance_ohm;
  std::string message;  // empty when f lies in the band

  bool ok() const noexcept { return message.empty(); }
};
ImpedanceAt impedance_at(const MeasuredPart& part, double f_ghz, std::string_view what);

// The value the file implies: the effective inductance (nH) or capacitance
// (pF) of the part at its lowest frequency, from its reactance there. Empty
// for a part without points or with a reactance of exactly 0 there.
struct NominalValue {
  HarmonicResult value;
  double at_ghz = 0;
};
std::optional<NominalValue> nominal_value(const MeasuredPart& part) noexcept;

// The part's own resonance: the lowest frequency in its band where its
// reactance changes sign (interpolated between the points); empty when it
// keeps one sign.
std::optional<double> measured_resonance_ghz(const MeasuredPart& part) noexcept;

// -------------------------------------------------------------- the network

// The network with its real parts: the ideal Lp and Cp of `inputs` with
// constant-Q losses and parasitics, or a measured part in place of either
// (then that part's value in `inputs`, its Q and its parasitics are not
// given).
struct RealNetworkInputs {
  NetworkInputs inputs;
  QualityFactors quality;
  Parasitics parasitics;
  const MeasuredPart* measured_inductor = nullptr;   // in place of Lp
  const MeasuredPart* measured_capacitor = nullptr;  // in place of Cp
};

enum class PartRole { inductor, capacitor };

// One part at one harmonic.
struct PartAtHarmonic {
  double reactance_ohm = 0;        // the part's own X there
  std::optional<double> srf_ghz;   // its own resonance, where it has one
  bool above_own_resonance = false;  // the harmonic is at or above srf_ghz
};

// The network at harmonic n: the admittance and impedance, the type and the
// effective value from the susceptance as with losses (empty at B = 0),
// each part present on its own, and a note for each part at or above its
// own resonance ("the capacitor is above its own resonance (2.52 GHz) at
// 3 Fo").
struct RealHarmonic {
  int n = 1;
  double freq_ghz = 0;
  Immittance immittance;
  std::optional<HarmonicResult> effective;
  std::optional<PartAtHarmonic> inductor;
  std::optional<PartAtHarmonic> capacitor;
  std::vector<std::string> notes;
};

// The three harmonics, or why the network cannot be evaluated (`message`,
// one line).
struct RealNetworkResult {
  std::array<RealHarmonic, 3> harmonics{};
  std::string message;  // empty when all three were evaluated

  bool ok() const noexcept { return message.empty(); }
};

// The note for a part at or above its own resonance at harmonic n.
std::string above_resonance_note(PartRole part, double srf_ghz, int n);

// The network at one frequency f (a sweep's point, an export's): what
// evaluate_real_network gives for the harmonic there (without the notes),
// with network.inputs.freq taken as f. Refused as there; a frequency outside
// a measured part's band names it as `what` ("0.50 GHz = ...").
struct RealPoint {
  RealHarmonic harmonic;
  std::string message;  // empty when evaluated

  bool ok() const noexcept { return message.empty(); }
};
RealPoint evaluate_real_point(const RealNetworkInputs& network, double f_ghz, std::string_view what);

// Evaluates the network at freq, 2 freq and 3 freq. Without parasitics and
// measured parts each harmonic's admittance, type and value are those of
// immittance_at and effective_value_with_losses, bit for bit. Lp 0 is a
// short and Cp 0 no capacitor, as there. Refused (`message`): a frequency
// not above 0, a negative part where parasitics or a measured part are
// given, parasitics of a part not given, a resistance together with a Q, an
// inductance or capacitance together with an SRF, a parasitic value not
// finite or negative (an SRF not positive), a measured part together with
// its ideal value, Q or parasitics, a harmonic outside a measured part's
// band. Never throws.
RealNetworkResult evaluate_real_network(const RealNetworkInputs& network);

// ------------------------------------------ the Calculate command, real parts

// The parts of a calculation as they are: the constant-Q losses, the
// parasitics, and a measured part in place of either ideal one.
struct RealParts {
  QualityFactors quality;
  Parasitics parasitics;
  const MeasuredPart* measured_inductor = nullptr;   // in place of Lp
  const MeasuredPart* measured_capacitor = nullptr;  // in place of Cp

  bool ideal() const noexcept {
    return parasitics.none() && !measured_inductor && !measured_capacitor;
  }
};

// The ten texts with the real network behind them (evaluated when the texts
// were read; `network.message` empty then).
struct RealCalculation {
  DisplayTexts texts;
  RealNetworkInputs network_inputs;
  RealNetworkResult network;
  bool evaluated = false;  // the texts were read and the network evaluated
};

// The Calculate command with real parts: the field of a measured part holds
// no text. Each harmonic's type and effective value come from the real
// network's susceptance (evaluate_real_network); the resonant frequency is
// that of the ideal Lp and Cp, a measured part's nominal value in its place
// (" -- " where they make none). With ideal parts the texts are
// run_calculate(texts, parts.quality), text for text. A refusal of the real
// network (a harmonic outside a file's band, a resistance with a Q) stops
// after the three frequencies with failure `real_part_refused` and its
// message. Never throws.
RealCalculation run_calculate_real(const InputTexts& texts, const RealParts& parts);

// The analysis of a calculation with real parts for the JSON, the charts and
// the details: analyse_network of the ideal parts with each harmonic's kind,
// value, reactance, susceptance, impedance and phase those of the real
// network. With ideal parts it is analyse_network(inputs, {}, quality).
NetworkAnalysis analyse_real_calculation(const RealCalculation& calculation);

// The insertion loss of the network at one frequency on a line of Z0, as a
// shunt element (20 log10 |1 + Z0 / (2 Z)|) and as a series element
// (20 log10 |1 + Z / (2 Z0)|), in dB. Empty where no power passes at all: a
// short as the shunt element, an unbounded impedance (lossless resonance) as
// the series element.
struct InsertionLoss {
  std::optional<double> shunt_db;
  std::optional<double> series_db;
};
InsertionLoss insertion_loss(const Immittance& network, double z0_ohm) noexcept;

// The texts of the insertion loss: the heading "Insertion loss on 50 Ω:", and
// for one harmonic "shunt 12.34 dB, series 0.05 dB" ("all: a short across the
// line" / "all: an open in the line" where no power passes).
std::string insertion_loss_heading(double z0_ohm);
std::string insertion_loss_text(const InsertionLoss& loss);

// The line that says what a part is, beside its field: for a measured part
// "Cp: measured, cap.s2p (2.21 pF at 100 MHz)", for one with parasitics
// "Cp: ESL 0.4 nH, self-resonance 2.52 GHz"; empty for an ideal part.
std::string part_line(PartRole role, const RealNetworkInputs& network);

// What a measured file holds, for a look before it is used.
struct PartPoint {
  double freq_ghz = 0;
  std::complex<double> impedance_ohm;
  std::optional<HarmonicResult> value;  // the effective L or C there; empty at X = 0
  std::optional<double> q;              // |X| / R; empty where R is not above 0
};
struct PartInfo {
  std::string name;
  int ports = 0;
  Fixture fixture = Fixture::series_through;  // for a two-port
  std::optional<NominalValue> nominal;
  std::optional<double> srf_ghz;
  std::vector<PartPoint> points;
};

// The part's band, nominal value, own resonance, and at each of its
// frequencies its effective value and Q.
PartInfo part_info(const MeasuredPart& part, int ports, Fixture fixture);

// The part info as text: a line of the file ("cap.s2p: a two-port measured
// series-through, 201 points from 100 MHz to 3.00 GHz"), the nominal value,
// the self-resonance, then a table of frequency, R, X, value, type and Q.
std::string part_info_text(const PartInfo& info);

// ------------------------------------------------ sweeps and exports, real parts

// The real network on a grid, as sweep_network gives the ideal one: each
// point's susceptance, reactance, |Z|, type and value (a point exactly at
// resonance without a value, failure zero_susceptance). Refused (`message`,
// no points): an invalid grid, a network evaluate_real_network refuses, a
// point outside a measured part's band ("A sweep point = 50.0 MHz is below
// the lowest frequency in cap.s2p, 100 MHz").
struct RealSweep {
  std::vector<SweepPoint> points;
  std::string message;

  bool ok() const noexcept { return message.empty(); }
};
RealSweep sweep_real_network(const RealNetworkInputs& network, const FrequencyGrid& grid);

// The admittance of an evaluated point as the exports and the Smith chart
// take it: a short as is_short.
Admittance admittance_of(const Immittance& at) noexcept;

// write_touchstone for the real network: S from its admittance at each grid
// point, the description naming each part as part_line does. Refused as the
// sweep is, with its message.
ExportText write_touchstone_real(const RealNetworkInputs& network, const FrequencyGrid& grid,
                                 TouchstoneForm form, double z0_ohm = kDefaultReferenceOhm);

// write_spice_subcircuit for the real network: the parasitics as elements of
// their own (the inductor's Rs R1 and Cpar C3, the capacitor's ESL L2 and ESR
// R2, each in series in its branch or, for Cpar, across it); a Q as there, a
// series resistance at inputs.freq. A measured part cannot be written as
// elements: it is left out, and a comment says so.
ExportText write_spice_real(const RealNetworkInputs& network);

// ------------------------------------------------- design with parasitics

// --design with the parasitic model: with one part given ("?" marks the
// other, as design_from_texts reads them), the ideal part that, with the
// capacitor's ESL (or SRF) and the inductor's Cpar (or SRF), meets the
// target, in closed form; then its standard neighbours in `series`, each
// candidate's texts those of run_calculate_real with the parasitics, its
// achieved value the real network's (for a resonance, where its susceptance
// crosses 0). design_from_texts' refusals of the texts come first. Refused
// (bad_input): both parts to be found, and a resistance (ESR, Rs), which the
// closed form does not take. Unreachable where no positive part meets the
// target with the parasitics. Never throws.
DesignResult design_with_parasitics(const DesignTarget& target, const InputTexts& texts,
                                    const Parasitics& parasitics, ESeries series = ESeries::E24);

}  // namespace veltrane
