// SPDX-License-Identifier: MIT
// The Touchstone reader on any bytes (the first byte picks the ports the
// file's name would give: 0, 1 or 2): never a crash; a refusal has a one-line
// message and a line within the file; a file read has ascending, finite
// frequencies and finite values, reads the same from a stream, and the parts
// made of it are finite wherever they are asked for inside their band.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "veltrane/parts.h"

namespace {

using namespace veltrane;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "oracle failed: %s\n", what);
  std::abort();
}

bool finite(std::complex<double> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

void check_message(const std::string& message) {
  if (message.empty()) fail("refused without a message");
  if (message.find('\n') != std::string::npos) fail("message of more than one line");
}

void check_data(const TouchstoneData& d) {
  if (d.points() == 0) fail("read without points");
  if (d.ports < 1 || d.ports > 2) fail("ports out of range");
  if (d.values.size() != d.points() * static_cast<std::size_t>(d.ports * d.ports)) fail("values per point");
  if (d.lines.size() != d.points()) fail("a line per point");
  for (std::size_t i = 0; i < d.points(); ++i) {
    if (!std::isfinite(d.freq_hz[i]) || d.freq_hz[i] < 0) fail("frequency not finite");
    if (i > 0 && !(d.freq_hz[i] > d.freq_hz[i - 1])) fail("frequencies not ascending");
  }
  for (const auto& v : d.values) {
    if (!finite(v)) fail("value not finite");
  }
  for (const double r : d.reference_ohm) {
    if (!(r > 0) || !std::isfinite(r)) fail("reference not positive");
  }
}

void check_part(const MeasuredPart& part) {
  const double lo = part.freq_ghz.front();
  const double hi = part.freq_ghz.back();
  for (const double t : {0.0, 0.25, 0.5, 1.0}) {
    // lo + (hi - lo) may round above hi: the band's own ends are inside it.
    const ImpedanceAt z = impedance_at(part, std::min(hi, lo + (hi - lo) * t), "Fo");
    if (!z.ok()) fail("a frequency inside the band refused");
    if (!finite(z.impedance_ohm)) fail("impedance not finite");
  }
  if (impedance_at(part, hi * 2 + 1, "3 Fo").ok()) fail("extrapolated above the band");
  if (const auto v = nominal_value(part); v && !std::isfinite(v->value.value)) fail("nominal not finite");
  if (const auto f = measured_resonance_ghz(part); f && !(*f >= lo && *f <= hi)) fail("resonance outside the band");
  RealNetworkInputs net;
  net.inputs = {lo > 0 ? lo : hi / 3, 3.3, 0};
  net.measured_capacitor = &part;
  const RealNetworkResult r = evaluate_real_network(net);
  if (!r.ok()) {
    check_message(r.message);
    return;
  }
  for (const RealHarmonic& h : r.harmonics) {
    if (h.effective && !std::isfinite(h.effective->value)) fail("effective value not finite");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int ports = data[0] % 3;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const TouchstoneReading r = read_touchstone(text, ports);
  std::istringstream stream{std::string(text)};
  const TouchstoneReading streamed = read_touchstone(stream, ports);
  if (r.message != streamed.message || r.data.values != streamed.data.values) fail("stream and text differ");
  if (!r.ok()) {
    check_message(r.message);
    if (r.line < 0) fail("a negative line");
    if (r.data.points() != 0) fail("data kept of a refused file");
    return 0;
  }
  check_data(r.data);
  for (const Fixture fixture : {Fixture::series_through, Fixture::shunt_through}) {
    const PartReading part = measured_part(r.data, fixture, "fuzz.s2p");
    if (!part.ok()) {
      check_message(part.message);
      continue;
    }
    check_part(part.part);
  }
  return 0;
}
