// SPDX-License-Identifier: MIT
// What the core makes of a Touchstone file or of a network with real parts,
// printed at full precision for the Python checks beside it:
//   parts_tool read FILE              the file's data as read
//   parts_tool part FILE series|shunt the part's impedance and nominal value
//   parts_tool network FREQ LP CP QL QC RS CPAR SRF_L ESR ESL SRF_C
//                                     G and B at each harmonic ('-': not given)
// A refusal prints "refused LINE MESSAGE" and exits 0; a usage error exits 2.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "veltrane/parts.h"

namespace {

using namespace veltrane;

void print(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  std::fwrite(buffer, 1, static_cast<std::size_t>(r.ptr - buffer), stdout);
}

std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

int read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 2;
  const TouchstoneReading r = read_touchstone(in, ports_from_file_name(path));
  if (!r.ok()) {
    std::printf("refused %d %s\n", r.line, r.message.c_str());
    return 0;
  }
  std::printf("ok %d %zu\n", r.data.ports, r.data.points());
  const std::size_t per_point = static_cast<std::size_t>(r.data.ports * r.data.ports);
  for (std::size_t i = 0; i < r.data.points(); ++i) {
    print(r.data.freq_hz[i]);
    for (std::size_t k = 0; k < per_point; ++k) {
      std::fputc(' ', stdout);
      print(r.data.values[i * per_point + k].real());
      std::fputc(' ', stdout);
      print(r.data.values[i * per_point + k].imag());
    }
    std::fputc('\n', stdout);
  }
  return 0;
}

int part_file(const char* path, std::string_view fixture) {
  std::ifstream in(path, std::ios::binary);
  if (!in || (fixture != "series" && fixture != "shunt")) return 2;
  const PartReading r = read_measured_part(in, base_name(path),
                                           fixture == "series" ? Fixture::series_through
                                                               : Fixture::shunt_through);
  if (!r.ok()) {
    std::printf("refused 0 %s\n", r.message.c_str());
    return 0;
  }
  std::printf("ok %zu\n", r.part.freq_ghz.size());
  const std::optional<NominalValue> nominal = nominal_value(r.part);
  std::printf("nominal %s ", nominal && nominal->value.kind == ReactanceKind::Capacitive ? "pF" : "nH");
  print(nominal ? nominal->value.value : 0.0);
  std::fputc('\n', stdout);
  for (std::size_t i = 0; i < r.part.freq_ghz.size(); ++i) {
    print(r.part.freq_ghz[i]);
    std::fputc(' ', stdout);
    print(r.part.impedance_ohm[i].real());
    std::fputc(' ', stdout);
    print(r.part.impedance_ohm[i].imag());
    std::fputc('\n', stdout);
  }
  return 0;
}

std::optional<double> optional_number(const char* text, bool& ok) {
  const std::string_view t(text);
  if (t == "-") return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  ok = ok && r.ec == std::errc{} && r.ptr == t.data() + t.size();
  return v;
}

int network(char** a) {
  bool ok = true;
  RealNetworkInputs net;
  net.inputs = {optional_number(a[0], ok).value_or(0), optional_number(a[1], ok).value_or(0),
                optional_number(a[2], ok).value_or(0)};
  net.quality = {optional_number(a[3], ok), optional_number(a[4], ok)};
  net.parasitics.inductor = {optional_number(a[6], ok), optional_number(a[5], ok), optional_number(a[7], ok)};
  net.parasitics.capacitor = {optional_number(a[9], ok), optional_number(a[8], ok), optional_number(a[10], ok)};
  if (!ok) return 2;
  const RealNetworkResult r = evaluate_real_network(net);
  if (!r.ok()) {
    std::printf("refused 0 %s\n", r.message.c_str());
    return 0;
  }
  for (const RealHarmonic& h : r.harmonics) {
    std::printf("%d ", h.n);
    print(h.immittance.conductance_s.value_or(0));
    std::fputc(' ', stdout);
    print(h.immittance.susceptance_s.value_or(0));
    std::fputc('\n', stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "read" && argc == 3) return read_file(argv[2]);
  if (mode == "part" && argc == 4) return part_file(argv[2], argv[3]);
  if (mode == "network" && argc == 13) return network(argv + 2);
  std::fputs("usage: parts_tool read FILE | part FILE series|shunt | network FREQ LP CP QL QC RS CPAR "
             "SRF_L ESR ESL SRF_C\n", stderr);
  return 2;
}
