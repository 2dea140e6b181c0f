// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <ios>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "row_name.h"
#include "veltrane/calculate.h"
#include "veltrane/exports.h"
#include "veltrane/sweep.h"
#include "veltrane/texts.h"
#include "veltrane/network.h"
#include "veltrane/parts.h"

namespace veltrane {
namespace {

using test::PrintTo;
using Complex = std::complex<double>;
using Matrix = std::array<Complex, 4>;  // 11 12 21 22

// Reference resistance in ohms for the S values worked out in these tests. The option lines of the
// files built from it spell the same value as "R 50", so a change here has to be made in those
// texts too, or the impedances read back are scaled wrongly.
constexpr double kZ0 = 50;

// Swaps the diagonal, negates the rest and divides by the determinant. The matrix must not be
// singular: a determinant of 0 gives non-finite elements rather than an error.
Matrix inverse(const Matrix& m) {
  const Complex d = m[0] * m[3] - m[1] * m[2];
  return {m[3] / d, -m[1] / d, -m[2] / d, m[0] / d};
}

// Plain row-by-column product a·b over the 11 12 21 22 layout: element 12 is a11·b12 + a12·b22,
// hence indices 0, 1, 1 and 3.
Matrix product(const Matrix& a, const Matrix& b) {
  return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
          a[2] * b[1] + a[3] * b[3]};
}

// S = (I - Z0 Y)(I + Z0 Y)^-1 of a pi: `series` between the ports, `pad`
// from each port to ground.
Matrix s_of_pi(Complex series, Complex pad) {
  // The series impedance must not be zero, as it is inverted here. With 50 ohm and no pads, Z0·Y
  // is {1, -1, -1, 1}, `minus` is {0, 1, 1, 0}, `plus` is {2, -1, -1, 2}, and the result is S11 =
  // 1/3 and S21 = 2/3.
  const Complex ys = 1.0 / series;
  // A pad of exactly 0 stands for "no pad" and gives zero admittance; it is not a short to ground.
  const Complex yp = pad == Complex{} ? Complex{} : 1.0 / pad;
  // The pads add to the diagonal only. Y21 is -ys alone, which is why the series branch can be
  // recovered from it whatever the pads are.
  const Matrix y{yp + ys, -ys, -ys, yp + ys};
  const Matrix minus{1.0 - kZ0 * y[0], -kZ0 * y[1], -kZ0 * y[2], 1.0 - kZ0 * y[3]};
  const Matrix plus{1.0 + kZ0 * y[0], kZ0 * y[1], kZ0 * y[2], 1.0 + kZ0 * y[3]};
  return product(minus, inverse(plus));
}

// Writes a double so that reading the text gives the same double back. The exact comparisons of
// frequencies and values below depend on it.
std::string number(double v) {
  std::ostringstream out;
  // 17 significant digits identify a double uniquely; the stream's default of 6 would lose digits,
  // and the 1e-12 tolerances would fail.
  out.precision(17);
  out << v;
  return out.str();
}

// A version 1 two-port in RI, 11 21 12 22, of the parts `at` each frequency.
template <class PartAt>
std::string two_port_file(const std::vector<double>& f_ghz, PartAt at) {
  // The option line has to agree with the body: GHz because `f` is written as it stands, RI
  // because real and imaginary parts follow, and R 50 because the matrices are normalised to kZ0.
  std::string text = "! made by the test\n# GHz S RI R 50\n";
  for (const double f : f_ghz) {
    const Matrix s = at(f);
    text += number(f);
    // A Matrix holds 11 12 21 22, while a version 1 two-port line runs 11 21 12 22, so elements 1
    // and 2 change places. In the order 0 1 2 3, a network with S21 unlike S12 would be written
    // transposed.
    for (const std::size_t k : {0u, 2u, 1u, 3u}) {
      for (const double v : {s[k].real(), s[k].imag()}) {
        text += ' ';
        text += number(v);
      }
    }
    text += "\n";
  }
  return text;
}

// Angular frequency in rad/s from GHz: 1 GHz gives about 6.283e9, so 1 nH has about 6.28 ohm
// there.
double omega(double f_ghz) { return 2 * std::numbers::pi * f_ghz * 1e9; }

// 1 nH with 2 ohm between the ports and 25 fF pads to ground: -1/Y21 is the
// series branch alone.
TEST(Extraction, SeriesThroughGivesTheSeriesBranchWithPads) {
  // Ascending, as the reader refuses a frequency that is not above the one before it.
  const std::vector<double> f{0.5, 1.0, 2.0, 4.0, 8.0};
  const auto series = [](double g) { return Complex(2, omega(g) * 1e-9); };
  const std::string file = two_port_file(f, [&](double g) {
    // A 25 fF pad is about -j6366 ohm at 1 GHz but only -j796 ohm at 8 GHz. A reading that let the
    // pads into the series branch would therefore miss the tolerance, most clearly at the upper
    // points.
    return s_of_pi(series(g), 1.0 / Complex(0, omega(g) * 25e-15));
  });
  // Called without a fixture, the reading takes the two-port as a series part.
  const PartReading r = read_measured_part(file, "l1n.s2p");
  ASSERT_TRUE(r.ok()) << r.message;
  // Exact equality holds because the frequencies are written with 17 digits. The sizes must agree
  // before the loop indexes the impedances by `f`.
  ASSERT_EQ(r.part.freq_ghz, f);
  for (std::size_t i = 0; i < f.size(); ++i) {
    EXPECT_NEAR(std::abs(r.part.impedance_ohm[i] - series(f[i])), 0, 1e-12 * std::abs(series(f[i]))) << f[i];
  }
}

// A shunt part on the line: Z21 is that part.
TEST(Extraction, ShuntThroughGivesTheShuntBranch) {
  const std::vector<double> f{1.0, 2.0, 3.0};
  // 0.1 ohm in series with 2.2 pF, about 0.1 - j72.3 ohm at 1 GHz.
  const auto part = [](double g) { return Complex(0.1, -1 / (omega(g) * 2.2e-12)); };
  const std::string file = two_port_file(f, [&](double g) {
    // A worked case: for a part of 50 ohm, y is 1, S11 is -1/3 and S21 is 2/3. Back through Z21 =
    // Z0·2·S21 / ((1 - S11)(1 - S22) - S12·S21), that is 50·(4/3)/(4/3) = 50 ohm.
    const Complex n = kZ0 / part(g);  // S11 = -y/(2 + y), S21 = 2/(2 + y), y = Z0/Z
    return Matrix{-n / (2.0 + n), 2.0 / (2.0 + n), 2.0 / (2.0 + n), -n / (2.0 + n)};
  });
  // The file does not say how the part was mounted, so the caller has to. Read as a series part,
  // the same S values would give another impedance.
  const PartReading r = read_measured_part(file, "c.s2p", Fixture::shunt_through);
  ASSERT_TRUE(r.ok()) << r.message;
  for (std::size_t i = 0; i < f.size(); ++i) {
    EXPECT_NEAR(std::abs(r.part.impedance_ohm[i] - part(f[i])), 0, 1e-12 * std::abs(part(f[i])));
  }
}

// Z = Z0 (1 + S11)/(1 - S11) of a one-port; the nominal value at the lowest
// frequency is the capacitor's.
TEST(Extraction, OnePortAndItsNominalValue) {
  // MHz and MA on purpose differ from the other generated files: the frequency goes in unscaled,
  // and each value as a magnitude and an angle.
  std::string file = "# MHz S MA R 50\n";
  for (const double mhz : {100.0, 1000.0}) {
    // `omega` takes GHz, hence the division by 1000. At 100 MHz the 2.21 pF are about -j720 ohm.
    const Complex z(0.05, -1 / (omega(mhz / 1000) * 2.21e-12));
    const Complex s = (z - kZ0) / (z + kZ0);
    // std::arg gives radians and a Touchstone angle is in degrees, hence 180/pi.
    file += number(mhz) + " " + number(std::abs(s)) + " " + number(std::arg(s) * 180 / std::numbers::pi) + "\n";
  }
  const PartReading r = read_measured_part(file, "cap.s1p");
  ASSERT_TRUE(r.ok()) << r.message;
  const std::optional<NominalValue> v = nominal_value(r.part);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->value.kind, ReactanceKind::Capacitive);
  // The lowest frequency in the file, 100 MHz, expressed in GHz.
  EXPECT_EQ(v->at_ghz, 0.1);
  // The program's pi in the value, the true one in the file: 1.7e-8 apart.
  EXPECT_NEAR(v->value.value, 2.21, 2.21 * 1e-7);
}

// Hand-made version 2 files: Y and Z in siemens and ohms, the order of 21
// and 12 as the header says; version 1's Z is normalised to R.
struct FormRow {
  // One file text with the two transfer elements it must give. 21 and 12 differ in each row, so a
  // reader that swapped them would fail.
  const char* name;
  const char* file;
  // Its ending supplies the port count for version 1 files (.s2p); the .ts rows state theirs in
  // [Number of Ports].
  const char* file_name;
  Complex z21;  // as read, ohms (Y files: siemens)
  Complex z12;
};

// How the expected values arise: version 1 Z is multiplied by R, 3+4j times 50 giving 150+200j;
// version 1 Y is divided by it, 3+4j over 50 giving 0.06+0.08j; version 2 values are taken as they
// are, even with a reference of 75. In the decibel row -6.0206 dB at 90 degrees is 0.5j, 0 dB is
// 1, and 1e6 kHz is the 1 GHz the test expects of each row.
const FormRow kFormRows[] = {
    {"v2_z_order_21_12",
     "[Version] 2.0\n# GHz Z RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
     "[Number of Frequencies] 1\n[Reference] 50 50\n[Network Data]\n"
     "1.0 1 2 3 4 5 6 7 8\n[End]\n",
     "z.ts", {3, 4}, {5, 6}},
    {"v2_z_order_12_21_reference_on_next_line",
     "[Version] 2.0\n# GHz Z RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
     "[Number of Frequencies] 1\n[Reference]\n75 75\n[Network Data]\n"
     "1.0 1 2 3 4 5 6\n 7 8\n[End]\n",
     "z.ts", {5, 6}, {3, 4}},
    {"v1_z_normalised", "# GHz Z RI R 50\n1.0 1 2 3 4 5 6 7 8\n", "z.s2p", {150, 200}, {250, 300}},
    {"v1_y_normalised", "# GHz Y RI R 50\n1.0 1 2 3 4 5 6 7 8\n", "y.s2p", {0.06, 0.08}, {0.1, 0.12}},
    {"v1_db_and_khz", "#kHz S DB R 50\n1e6 0 0 -6.0205999132796239 90 0 0 0 0\n", "s.s2p",
     {0, 0.5}, {1, 0}},
};

// Adds nothing of its own; it binds the row type so that the test body below runs once per row.
class Forms : public testing::TestWithParam<FormRow> {};

TEST_P(Forms, ReadAsWritten) {
  const FormRow& row = GetParam();
  const TouchstoneReading r = read_touchstone(std::string_view(row.file), ports_from_file_name(row.file_name));
  ASSERT_TRUE(r.ok()) << r.message;
  // Asserted, not just expected, because the lines below index point 0.
  ASSERT_EQ(r.data.points(), 1u);
  EXPECT_EQ(r.data.freq_hz[0], 1e9);
  // `at` takes the point, then row and column counted from 0, so (0, 1, 0) is element 21. The
  // small absolute term keeps the bound above zero should a row expect 0.
  EXPECT_NEAR(std::abs(r.data.at(0, 1, 0) - row.z21), 0, 1e-15 * std::abs(row.z21) + 1e-16);
  EXPECT_NEAR(std::abs(r.data.at(0, 0, 1) - row.z12), 0, 1e-15 * std::abs(row.z12) + 1e-16);
}

INSTANTIATE_TEST_SUITE_P(Touchstone, Forms, testing::ValuesIn(kFormRows), RowName());

// The series branch from Z parameters is det Z / Z21, from a hand-made file:
// a tee of 10 ohm arms and a 40 ohm leg has Z11 = Z22 = 50, Z12 = Z21 = 40,
// and the pi it equals has 10 + 10 + 10*10/40 = 22.5 ohm between the ports.
TEST(Extraction, ZFileGivesItsSeriesBranchInClosedForm) {
  // No [Reference] is given, so the R 50 of the option line stands. In closed form the series
  // branch is (50·50 - 40·40)/40 = 900/40 = 22.5 ohm.
  const std::string file =
      "[Version] 2.0\n# GHz Z RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
      "[Number of Frequencies] 2\n[Network Data]\n1 50 0 40 0 40 0 50 0\n2 50 0 40 0 40 0 50 0\n[End]\n";
  const PartReading series = read_measured_part(file, "tee.ts");
  ASSERT_TRUE(series.ok()) << series.message;
  EXPECT_DOUBLE_EQ(series.part.impedance_ohm[0].real(), 22.5);
  // The same text read as a shunt part gives Z21, the tee's 40 ohm leg. The two readings differ
  // only in the fixture.
  const PartReading shunt = read_measured_part(file, "tee.ts", Fixture::shunt_through);
  ASSERT_TRUE(shunt.ok()) << shunt.message;
  EXPECT_DOUBLE_EQ(shunt.part.impedance_ohm[1].real(), 40);
}

// Streamed or given whole, the same points.
TEST(Reading, StreamAndTextAgree) {
  // One small file with several lexical variants: CRLF line ends, a tab between values, a leading
  // plus sign, an exponent and a comment after data.
  const std::string file = "! c\r\n# Hz S RI R 50\r\n1 0.1 0.2\r\n2\t+0.3 -4e-1 ! after\r\n";
  std::istringstream in(file);
  const TouchstoneReading a = read_touchstone(in, 1);
  const TouchstoneReading b = read_touchstone(std::string_view(file), 1);
  ASSERT_TRUE(a.ok() && b.ok()) << a.message << b.message;
  EXPECT_EQ(a.data.values, b.data.values);
  EXPECT_EQ(a.data.values[1], Complex(0.3, -0.4));
  EXPECT_EQ(a.data.lines, (std::vector<int>{3, 4}));
}

// A file longer than the chunks a stream is read in: lines that span two
// chunks read as the others, and a last line without its end is read.
TEST(Reading, LongStreamAgreesWithText) {
  std::string file = "# GHz S RI R 50\n";
  // The minus sign is put in as text before the imaginary part. Frequencies climb from 0.001 to 6
  // GHz, so the last line, at 7, still ascends.
  for (int i = 1; i <= 6000; ++i) file += number(i * 1e-3) + " " + number(1.0 / i) + " -" + number(i * 1e-4) + "\n";
  file += "7 0.25 0.5";
  std::istringstream in(file);
  const TouchstoneReading a = read_touchstone(in, 1);
  const TouchstoneReading b = read_touchstone(std::string_view(file), 1);
  ASSERT_TRUE(a.ok() && b.ok()) << a.message << b.message;
  // 6000 lines from the loop and the unterminated one.
  ASSERT_EQ(a.data.points(), 6001u);
  EXPECT_EQ(a.data.values, b.data.values);
  EXPECT_EQ(a.data.freq_hz, b.data.freq_hz);
  EXPECT_EQ(a.data.values.back(), Complex(0.25, 0.5));
  // Index 4999 is the loop's i = 5000: 1/5000 and -(5000·1e-4) = -0.5. A value deep inside the
  // file shows that points were neither lost nor doubled on the way.
  EXPECT_EQ(a.data.values[4999], Complex(1.0 / 5000, -0.5));
}

// A noise block after a two-port's data is skipped.
TEST(Reading, NoiseBlockIsSkipped) {
  // The noise lines have five values where the data lines have nine, and their frequencies start
  // again at 1, which is not above the last data frequency 2. A nine-value line that steps back
  // like this is refused instead, as the broken rows show.
  const TouchstoneReading r = read_touchstone(
      std::string_view("# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n2 0 0 1 0 1 0 0 0\n! noise\n"
                       "1 0.5 0.1 20 0.2\n2 0.6 0.1 30 0.2\n"),
      2);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.data.points(), 2u);
}

// A text that must be refused, with the line and the exact message of the refusal.
struct BrokenRow {
  const char* name;
  const char* file;
  // The port count the file's name would give; 0 when the name gives none.
  int ports;
  // Counted from 1. It is 0 where the fault belongs to the file as a whole, such as a missing
  // [End], and the message then has no "line N" in front.
  int line;
  const char* message;
};

// Most rows have one fault, placed so that the line reported can be told from its neighbours. Two
// rest on arithmetic: 96e9 dB is 10^(4.8e9), and 1e307 times the reference 50 is 5e308, both above
// the largest double of about 1.8e308, although the numbers in the file are themselves finite.
const BrokenRow kBrokenRows[] = {
    {"not_a_number", "# GHz S RI R 50\n1 0.1 O.2\n", 1, 2, "line 2: 'O.2' is not a number"},
    {"nan", "# GHz S RI R 50\n1 nan 0\n", 1, 2, "line 2: 'nan' is not a finite number"},
    {"infinity", "# GHz S RI R 50\n1 0 inf\n", 1, 2, "line 2: 'inf' is not a finite number"},
    {"out_of_range", "# GHz S RI R 50\n1 0 1e999\n", 1, 2, "line 2: '1e999' is not a finite number"},
    {"too_few_values", "# GHz S RI R 50\n1 0 0 1 0 1 0 0\n", 2, 2,
     "line 2: 8 values where a two-port line has 9"},
    {"too_many_values", "# GHz S RI R 50\n1 0 0 0\n", 1, 2, "line 2: 4 values where a one-port line has 3"},
    {"descending", "# GHz S RI R 50\n2 0 0\n1 0 0\n", 1, 3,
     "line 3: the frequency '1' is not above the one before it"},
    {"repeated_frequency", "# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n1 0 0 1 0 1 0 0 0\n", 2, 3,
     "line 3: the frequency '1' is not above the one before it"},
    {"unknown_option", "# GHz S RI R 50 XYZ\n1 0 0\n", 1, 1,
     "line 1: 'XYZ' is not an option (Hz, kHz, MHz, GHz; S, Y, Z; MA, DB, RI; R)"},
    {"complex_reference", "# GHz S RI R (50+50j)\n1 0 0\n", 1, 1,
     "line 1: the reference impedance '(50+50j)' is complex; a Touchstone reference is a real "
     "resistance"},
    {"second_option_line", "# GHz S RI R 50\n# GHz\n1 0 0\n", 1, 2, "line 2: a second option line"},
    {"h_parameters", "# GHz H RI R 50\n", 2, 1, "line 1: 'H' parameters are not read: only S, Y and Z"},
    {"unknown_keyword", "[Version] 2.0\n# GHz S RI\n[Number of Ports] 1\n[Foo] 3\n", 1, 4,
     "line 4: '[Foo]' is not a keyword this reader knows"},
    {"keyword_in_version_1", "# GHz S RI R 50\n[Number of Ports] 1\n", 1, 2,
     "line 2: '[Number of Ports]' in a version 1 file"},
    {"version_3", "[Version] 3.0\n", 1, 1, "line 1: version '3.0' is not read: only 2.0"},
    {"ports_disagree_with_name", "[Version] 2.0\n# GHz S RI\n[Number of Ports] 2\n", 1, 3,
     "line 3: [Number of Ports] is 2 but the file's name says 1"},
    {"four_ports", "[Version] 2.0\n# GHz S RI\n[Number of Ports] 4\n", 0, 3,
     "line 3: only one-port and two-port files are read"},
    {"two_port_without_order",
     "[Version] 2.0\n# GHz S RI\n[Number of Ports] 2\n[Number of Frequencies] 1\n[Network Data]\n", 2, 5,
     "line 5: a two-port without [Two-Port Data Order]"},
    {"frequency_count_not_met",
     "[Version] 2.0\n# GHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 2\n[Network Data]\n"
     "1 0 0\n[End]\n", 1, 0, "[Number of Frequencies] is 2 but the file holds 1"},
    {"no_end", "[Version] 2.0\n# GHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 1\n"
     "[Network Data]\n1 0 0\n", 1, 0, "no [End] after the data"},
    {"text_after_end", "[Version] 2.0\n# GHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 1\n"
     "[Network Data]\n1 0 0\n[End]\n2 0 0\n", 1, 8, "line 8: text after [End]: '2 0 0'"},
    {"complex_v2_reference", "[Version] 2.0\n# GHz S RI\n[Number of Ports] 1\n[Reference] (50+50j)\n", 1, 4,
     "line 4: the reference impedance '(50+50j)' is complex; a Touchstone reference is a real "
     "resistance"},
    {"references_missing",
     "[Version] 2.0\n# GHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
     "[Number of Frequencies] 1\n[Reference] 50\n[Network Data]\n", 2, 7,
     "line 7: [Reference] gives 1 of 2 references"},
    {"no_data", "! only a comment\n# GHz S RI R 50\n", 1, 0, "no network data"},
    {"unknown_ports", "# GHz S RI R 50\n1 0 0\n", 0, 2,
     "line 2: a version 1 file's ports come from its name (.s1p, .s2p)"},
    {"noise_line_of_wrong_length", "# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n1 0.5 0.1 20 0.2\n2 0.5 0.1\n", 2, 4,
     "line 4: 3 values where a noise line has 5"},
    {"decibels_beyond_range", "# GHz S DB R 50\n1 96e9 0\n", 1, 2,
     "line 2: a value of this frequency is beyond the double range"},
    {"normalised_z_beyond_range", "# GHz Z RI R 50\n1 1e307 0\n", 1, 2,
     "line 2: a value of this frequency is beyond the double range"},
    {"negative_reference", "# GHz S RI R -50\n1 0 0\n", 1, 1,
     "line 1: the reference '-50' is not a positive resistance"},
};

class Broken : public testing::TestWithParam<BrokenRow> {};

TEST_P(Broken, IsRefusedWithItsLine) {
  const BrokenRow& row = GetParam();
  const TouchstoneReading r = read_touchstone(std::string_view(row.file), row.ports);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.line, row.line);
  // The whole text is compared, so rewording a message in the reader means changing its row here.
  EXPECT_EQ(r.message, row.message);
  // A refusal leaves no partial data: in the `descending` row the first point is good, and still
  // no point is returned.
  EXPECT_EQ(r.data.points(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Touchstone, Broken, testing::ValuesIn(kBrokenRows), RowName());

// A file that cannot be turned into a part, either because the reader refuses it or because the
// impedance cannot be worked out from its values.
struct PartRefusalRow {
  const char* name;
  const char* file;
  const char* file_name;
  Fixture fixture;
  const char* message;
};

// In the first row S11 = 1 makes 1 - S11 zero, and in the second S21 = 0 leaves no series
// admittance to invert, so both impedances are infinite. The third has references of 50 and 75.
// The last is refused by the reader, and its message comes back with the file's name in front.
const PartRefusalRow kPartRefusalRows[] = {
    {"open_one_port", "# GHz S RI R 50\n1 0.5 0\n2 1 0\n", "open.s1p", Fixture::series_through,
     "open.s1p, line 3: the part's impedance at 2.00 GHz is not finite"},
    {"through_without_transmission", "# GHz S RI R 50\n1 1 0 0 0 0 0 1 0\n", "c.s2p",
     Fixture::series_through, "c.s2p, line 2: the part's impedance at 1.00 GHz is not finite"},
    {"ports_of_different_references",
     "[Version] 2.0\n# GHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
     "[Number of Frequencies] 1\n[Reference] 50 75\n[Network Data]\n1 0 0 1 0 1 0 0 0\n[End]\n",
     "d.ts", Fixture::series_through,
     "d.ts: the ports have different references; a part is read from ports of one reference"},
    {"file_refused", "# GHz S RI R 50\n1 0 0\n", "c.s2p", Fixture::shunt_through,
     "c.s2p, line 2: 3 values where a two-port line has 9"},
};

class PartRefusals : public testing::TestWithParam<PartRefusalRow> {};

TEST_P(PartRefusals, NameTheFileAndTheLine) {
  const PartRefusalRow& row = GetParam();
  const PartReading r = read_measured_part(std::string_view(row.file), row.file_name, row.fixture);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.message, row.message);
  // The first row has a good point at 1 GHz before the bad one, yet the part comes back empty:
  // callers get a whole part or none.
  EXPECT_TRUE(r.part.freq_ghz.empty());
}

INSTANTIATE_TEST_SUITE_P(Touchstone, PartRefusals, testing::ValuesIn(kPartRefusalRows), RowName());

// Without an option line a version 1 file takes the defaults, GHz S MA R 50.
TEST(Reading, NoOptionLineTakesTheDefaults) {
  // With the defaults "2 0.5 90" is 2 GHz, magnitude 0.5 and 90 degrees, so 0.5j.
  const TouchstoneReading r = read_touchstone(std::string_view("! no options\n2 0.5 90\n"), 1);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(r.data.freq_hz[0], 2e9);
  EXPECT_EQ(r.data.parameter, NetworkParameter::S);
  EXPECT_EQ(r.data.reference_ohm, std::vector<double>{50});
  // Not compared exactly: the cosine of 90 degrees in doubles is about 6e-17 and leaves a tiny
  // real part.
  EXPECT_NEAR(std::abs(r.data.values[0] - Complex(0, 0.5)), 0, 1e-16);
}

// Three points whose reactance goes from -10 to +20 between 2 and 3 GHz. It crosses zero a third
// of the way, at 2.333 GHz, which the tests use as the part's own resonance.
MeasuredPart line_part() {
  return {"cap.s2p", {1.0, 2.0, 3.0}, {{1, -30}, {2, -10}, {4, 20}}};
}

// Real and imaginary parts linear in frequency between the points; a file
// point itself exactly.
TEST(Interpolation, IsLinearInFrequencyBetweenPoints) {
  const MeasuredPart part = line_part();
  EXPECT_EQ(impedance_at(part, 2.0, "2 Fo").impedance_ohm, Complex(2, -10));
  EXPECT_EQ(impedance_at(part, 1.5, "Fo").impedance_ohm, Complex(1.5, -20));
  // Three quarters of the way from 2 to 3 GHz: 2 + 0.75·2 = 3.5 and -10 + 0.75·30 = 12.5.
  EXPECT_EQ(impedance_at(part, 2.75, "Fo").impedance_ohm, Complex(3.5, 12.5));
  // The last point still belongs to the band.
  EXPECT_EQ(impedance_at(part, 3.0, "3 Fo").impedance_ohm, Complex(4, 20));
  EXPECT_NEAR(*measured_resonance_ghz(part), 2 + 1.0 / 3, 1e-15);
}

// Outside the band an impedance is refused with a message. The label passed in, such as "3 Fo",
// opens that message.
TEST(Interpolation, NothingIsExtrapolated) {
  const MeasuredPart part = line_part();
  EXPECT_EQ(impedance_at(part, 5.7, "3 Fo").message,
            "3 Fo = 5.70 GHz is above the highest frequency in cap.s2p, 3.00 GHz");
  EXPECT_EQ(impedance_at(part, 0.5, "Fo").message,
            "Fo = 500 MHz is below the lowest frequency in cap.s2p, 1.00 GHz");
  // With two decimals both frequencies would read 3.00 GHz and the sentence would contradict
  // itself, so both are given with enough digits to differ.
  EXPECT_EQ(impedance_at(part, 3.0001, "3 Fo").message,
            "3 Fo = 3.0001 GHz is above the highest frequency in cap.s2p, 3.0000 GHz");
}

// Measured parts that are ideal parts give the ideal network; one with an
// own resonance below a harmonic is flagged; a harmonic outside the band is
// refused.
TEST(MeasuredNetwork, IdealPartsInFilesGiveTheIdealNetwork) {
  std::vector<double> f;
  // 0.1 to 6.0 GHz in steps of 0.1. The harmonics 1.9, 3.8 and 5.7 fall on these points to within
  // rounding, so interpolating the curved 1/w reactance adds no visible error.
  for (int i = 1; i <= 60; ++i) f.push_back(0.1 * i);
  MeasuredPart l{"l.s2p", f, {}};
  MeasuredPart c{"c.s2p", f, {}};
  for (const double g : f) {
    const double w = 2 * kPi * g;  // rad/ns, the program's pi
    // rad/ns times nH gives ohms directly.
    l.impedance_ohm.emplace_back(0, w * 3.3);
    // With w in rad/ns and the capacitance in pF, 1/(wC) comes out in units of 1000 ohm, hence the
    // 1000.
    c.impedance_ohm.emplace_back(0, -1000 / (w * 2.2));
  }
  RealNetworkInputs net;
  // Only the frequency is given. Lp and Cp stay 0 because both parts come from files, and a value
  // beside a measured part is refused, as the end of this test shows.
  net.inputs = {1.9, 0, 0};
  // The inputs hold pointers, so `l` and `c` have to outlive the evaluations.
  net.measured_inductor = &l;
  net.measured_capacitor = &c;
  const RealNetworkResult r = evaluate_real_network(net);
  ASSERT_TRUE(r.ok()) << r.message;
  const NetworkResult ideal = evaluate_network({1.9, 3.3, 2.2});
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(*r.harmonics[k].immittance.susceptance_s, ideal.susceptance[k], 1e-15);
    EXPECT_EQ(r.harmonics[k].effective->kind, ideal.harmonics[k].kind);
    EXPECT_NEAR(r.harmonics[k].effective->value, ideal.harmonics[k].value, 1e-9 * ideal.harmonics[k].value);
  }
  // 3 · 2.1 = 6.3 GHz lies beyond the last point at 6.0.
  net.inputs.freq = 2.1;
  EXPECT_EQ(evaluate_real_network(net).message,
            "3 Fo = 6.30 GHz is above the highest frequency in l.s2p, 6.00 GHz");
  // The frequency is still 2.1, so 3 Fo is still out of band, but the conflict between Lp and the
  // file is the message returned.
  net.inputs.Lp = 3.3;
  EXPECT_EQ(evaluate_real_network(net).message,
            "the inductor is measured (l.s2p): its Lp, QL and parasitics are not given");
}

TEST(MeasuredNetwork, APartAboveItsOwnResonanceIsFlagged) {
  MeasuredPart c = line_part();
  RealNetworkInputs net;
  // An ideal 10 nH inductor beside the measured capacitor. The harmonics 1, 2 and 3 GHz are the
  // file's own points: at 2 the part is below its resonance of 2.33 and gets no note, at 3 it is
  // above and gets one.
  net.inputs = {1.0, 10, 0};
  net.measured_capacitor = &c;
  const RealNetworkResult r = evaluate_real_network(net);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_TRUE(r.harmonics[1].notes.empty());
  ASSERT_EQ(r.harmonics[2].notes.size(), 1u);
  EXPECT_EQ(r.harmonics[2].notes[0], "the capacitor is above its own resonance (2.33 GHz) at 3 Fo");
}

}  // namespace
}  // namespace veltrane

namespace veltrane {
namespace {

// The program's own one-port export, read back as a part in place of the
// whole network, gives that network's texts at each harmonic (2 Fo lies
// between points of the export's log grid).
TEST(RoundTrip, OwnOnePortExportGivesTheNetworksTexts) {
  for (const NetworkInputs in : {NetworkInputs{1.9, 3.3, 2.2}, NetworkInputs{0.2, 30, 2.2},
                                 NetworkInputs{1.0, 10, 10}}) {
    // The grid runs exactly from Fo to 3 Fo, so the outer harmonics are its end points and nothing
    // has to be extrapolated.
    const ExportText file =
        write_touchstone(in, FrequencyGrid{in.freq, 3 * in.freq, 2001}, TouchstoneForm::one_port);
    ASSERT_TRUE(file.ok()) << file.error;
    const PartReading part = read_measured_part(file.text, "lc.s1p");
    ASSERT_TRUE(part.ok()) << part.message;
    RealNetworkInputs net;
    // The whole network stands in for the inductor. With Cp at 0 there is no second branch beside
    // it, and the result is the file's impedance alone.
    net.inputs = {in.freq, 0, 0};
    net.measured_inductor = &part.part;
    const RealNetworkResult r = evaluate_real_network(net);
    ASSERT_TRUE(r.ok()) << r.message;
    // The inputs pass through text with 17 digits, so the calculation starts from the same doubles
    // as the export.
    const DisplayTexts texts = run_calculate(number(in.freq), number(in.Lp), number(in.Cp));
    ASSERT_TRUE(texts.complete()) << texts.message;
    // Pointers to members, so that index k picks the field of harmonic k + 1 in both lists.
    const std::string DisplayTexts::*eff[] = {&DisplayTexts::eff_txt, &DisplayTexts::eff2_txt,
                                              &DisplayTexts::eff3_txt};
    const std::string DisplayTexts::*type[] = {&DisplayTexts::LC_txt, &DisplayTexts::LC2_txt,
                                               &DisplayTexts::LC3_txt};
    for (std::size_t k = 0; k < 3; ++k) {
      ASSERT_TRUE(r.harmonics[k].effective);
      const HarmonicResult& h = *r.harmonics[k].effective;
      // The displayed texts are compared, not the values: interpolation may move a value slightly,
      // but not by as much as the display shows.
      EXPECT_EQ(effective_value_text(h.kind, h.value), texts.*eff[k]) << in.freq << " " << k;
      EXPECT_EQ(type_text(h.kind), texts.*type[k]) << in.freq << " " << k;
    }
  }
}

}  // namespace
}  // namespace veltrane
