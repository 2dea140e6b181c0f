// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace veltrane::cli {

inline constexpr std::string_view kUsage =
    "Usage: veltrane-calc [--json] [--tolerance PCT[,PCT]] [--chart FILE.svg] FREQ LP CP\n"
    "       veltrane-calc --sweep FROM:TO:POINTS FREQ LP CP\n"
    "       veltrane-calc [--json] [--tolerance PCT[,PCT]] < lines\n"
    "\n"
    "Calculates the harmonics of a parallel LC network from a frequency in GHz,\n"
    "an inductance in nH and a capacitance in pF, read exactly as the window reads\n"
    "its fields:\n"
    "  - a number: blanks, a sign, digits with one decimal point ('.' or ','), an\n"
    "    optional exponent; a text with no number reads 0 (for Lp or Cp: none);\n"
    "  - then, after optional blanks, a unit of the field's own quantity converts\n"
    "    the value: frequency Hz with k M G T (m = M = mega here, any case:\n"
    "    1900mhz = 1.9 GHz); inductance H and capacitance F with f p n u µ m\n"
    "    (case-sensitive SI, u = µ): 3300pH = 3.3 nH, 2200fF = 2.2 pF;\n"
    "  - a prefix alone means the field's unit with it: 3.3n, 2.2p, 1900M;\n"
    "  - component codes: 3n3 = 3.3 nH, 2p2 = 2.2 pF, 4u7 = 4700 nH;\n"
    "  - a unit of another quantity is refused (2.2pF in Lp); any other text after\n"
    "    the number is ignored (3.3 approx).\n"
    "\n"
    "With no FREQ LP CP, reads standard input: one calculation per line (a line\n"
    "ends with LF, CRLF or a lone CR), the three texts separated by tabs, and\n"
    "writes one result per line: the ten texts separated by tabs, or with --json\n"
    "one JSON object.\n"
    "\n"
    "  --json          one JSON object per calculation: fo_txt, fo2_txt, fo3_txt,\n"
    "                  Fres_txt, eff_txt, LC_txt, eff2_txt, LC2_txt, eff3_txt,\n"
    "                  LC3_txt (null when not produced), error (null or the\n"
    "                  message), then the numbers: inputs, resonance_ghz and\n"
    "                  harmonics (see the man page)\n"
    "  --tolerance PCT, --tolerance LPCT,CPCT  (a % after each is allowed)\n"
    "                  Lp within ±LPCT %, Cp within ±CPCT % (0 to below 100): for\n"
    "                  each harmonic, whether its verdict holds over the whole\n"
    "                  range (and the range of its value) or may flip (and the\n"
    "                  range of the resonance); one line per harmonic after the\n"
    "                  table, three more columns per line, or JSON members\n"
    "  --chart FILE    write the reactance chart of the calculation as SVG to\n"
    "                  FILE (- for standard output, instead of the table)\n"
    "  --sweep FROM:TO:POINTS\n"
    "                  write CSV instead of the table: the network (LP, CP) at\n"
    "                  POINTS log-spaced frequencies from FROM to TO GHz, with the\n"
    "                  header freq_ghz,susceptance_ms,reactance_ohm,type,value,unit\n"
    "  -h, --help      show this help\n"
    "  --version       show the version\n"
    "  --              end of options (for texts starting with '-')\n"
    "\n"
    "Exit status: 0 when every calculation completed, 1 when any met an invalid\n"
    "operation (its message goes to standard error), 2 for a usage error or when\n"
    "the output cannot be written.\n";

}  // namespace veltrane::cli
