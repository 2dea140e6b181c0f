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

#include "veltrane/losses.h"
#include "veltrane/network.h"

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

}  // namespace veltrane
