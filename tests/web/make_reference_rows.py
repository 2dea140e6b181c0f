#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes reference_rows.json: what the native veltrane-calc gives for each row,
# for the tests of the WebAssembly build and the page.
#   make_reference_rows.py build/gcc/cli/veltrane-calc > tests/web/reference_rows.json
import json
import subprocess
import sys

# name, the three texts, why the calculation stops ("none": it completes)
ROWS = [
    ("initial_texts", "1.9", "3.3", "2.2", "none"),
    ("inductive_at_fo", "1.0", "3.3", "2.2", "none"),
    ("three_inductive_patterns", "0.2", "30", "2.2", "none"),
    ("inductive_then_capacitive", "0.05", "300", "10", "none"),
    ("no_inductance", "1.9", "0", "2.2", "none"),
    ("no_capacitance", "1.9", "3.3", "0", "none"),
    ("empty_inductance", "1.9", "", "2.2", "none"),
    ("letters_for_capacitance", "1.9", "3.3", "pF", "none"),
    ("half_rounds_to_even", "0.125", "3.3", "2.2", "none"),
    ("below_half", "2.675", "3.3", "2.2", "none"),
    ("threshold_10_1", "1.9", "10.1", "0", "none"),
    ("below_threshold_10_1", "1.9", "10.09", "0", "none"),
    ("threshold_100_1", "1.9", "100.1", "0", "none"),
    ("exponent_and_comma", "19e-1", "3,3", "0.22E1", "none"),
    ("leading_blanks_and_sign", "  +1.9", " 3.3", "2.2  ", "none"),
    ("units", "1900MHz", "3n3", "2p2", "none"),
    ("many_digits", "1.9000000000000000000000000000000000001", "3.3" + "0" * 400, "2.2", "none"),
    ("huge_frequency_shown_in_full", "1e300", "3.3", "2.2", "none"),
    ("subnormal_capacitance", "1.9", "3.3", "5e-324", "too_small"),
    ("negative_pair", "1.9", "-3.3", "-2.2", "none"),
    ("zero_frequency", "0", "3.3", "2.2", "zero_frequency"),
    ("no_frequency", "", "3.3", "2.2", "no_frequency"),
    ("negative_frequency", "-1.9", "3.3", "2.2", "negative_frequency"),
    ("opposite_signs", "1.9", "-3.3", "2.2", "opposite_signs"),
    ("rounded_across_resonance", "1.867892286594625", "3.3", "2.2", "resonance_at_harmonic"),
    ("underflow_in_reactance", "0.01", "5e-324", "2.2", "too_small"),
    ("overflow_in_reactance", "1", "1e308", "2.2", "too_large"),
    ("overflow_of_third_harmonic", "1e308", "3.3", "2.2", "too_large"),
    ("frequency_beyond_range", "1e999", "3.3", "2.2", "input_too_large"),
    ("capacitance_below_range", "1.9", "3.3", "1e-400", "input_too_small"),
    ("unit_of_another_field", "1.9", "2.2pF", "2.2", "wrong_unit"),
    ("pasted_no_break_space", "1900\u00a0MHz", "3.3\u202fnH", "2.2", "none"),
    ("unit_names", "1.9 gigahertz", "4.7 microhenry", "2.2 picofarads", "none"),
    ("text_after_the_number", "1.9", "3.31.9", "2.2", "not_understood"),
    ("grouped_digits", "1,900MHz", "3.3", "2.2", "ambiguous_number"),
    ("codes_with_the_prefix_first", "G9", "u47", "p5", "none"),
    ("capital_o_for_zero", "1.9", "O.33", "2.2", "not_understood"),
    ("name_before_the_number", "1.9", "3.3", "Cp 2.2", "not_understood"),
    ("trailing_ideographic_space", "1.9", "3.3x\u3000", "2.2", "not_understood"),
]

# The yield beside the tolerance's verdicts, as the page shows it after a
# click on Calculate with the initial texts: name, the Lp and Cp tolerance
# fields, veltrane-calc's options for the same boards.
YIELD_ROWS = [
    ("both_parts_5", ["5", "5"], ["--tolerance", "5"]),
    ("lp_10_cp_5", ["10", "5"], ["--tolerance-lp", "10", "--tolerance-cp", "5"]),
]
YIELD_INPUTS = ["1.9", "3.3", "2.2"]
YIELD_BOARDS = "100000"  # the page's boards per change
CAPTION_WIDTH = 7  # "2 Fo   " before a harmonic's line
PERCENTILES_LEGEND = " (5th / 50th / 95th percentile)"  # in the lines, not beside a verdict


def yield_row(calc, name, tolerance, options):
    """The tolerance's verdicts and the yield's lines veltrane-calc prints, without their captions
    and the percentiles' legend."""
    run = subprocess.run([calc, *options, "--yield", YIELD_BOARDS, *YIELD_INPUTS], capture_output=True,
                         check=True)
    lines = run.stdout.decode().splitlines()
    first = next(i for i, line in enumerate(lines) if line.startswith("Tolerance: "))
    verdicts = lines[first + 1:first + 4]
    heading, *yields = lines[first + 4:first + 8]
    assert heading.startswith("Yield: "), lines
    return {"name": name, "inputs": YIELD_INPUTS, "tolerance": tolerance, "heading": heading,
            "captions": [line[:CAPTION_WIDTH].rstrip() for line in verdicts],
            "verdicts": [line[CAPTION_WIDTH:] for line in verdicts],
            "yields": [line[CAPTION_WIDTH:].replace(PERCENTILES_LEGEND, "") for line in yields]}


FIELDS = ["fo_txt", "fo2_txt", "fo3_txt", "Fres_txt", "eff_txt", "LC_txt", "eff2_txt", "LC2_txt",
          "eff3_txt", "LC3_txt"]


def main():
    lines = "".join("\t".join(row[1:4]) + "\n" for row in ROWS)
    run = subprocess.run([sys.argv[1], "--json"], input=lines.encode(), capture_output=True,
                         check=False)
    results = [json.loads(line) for line in run.stdout.decode().splitlines()]
    assert len(results) == len(ROWS), run.stderr.decode()
    out = []
    for (name, freq, lp, cp, failure), result in zip(ROWS, results):
        message = result["error"] or ""
        assert (failure == "none") == (message == ""), (name, message)
        out.append({"name": name, "inputs": [freq, lp, cp],
                    "texts": [result[f] for f in FIELDS], "failure": failure, "message": message})
    yields = [yield_row(sys.argv[1], *row) for row in YIELD_ROWS]
    json.dump({"fields": FIELDS, "rows": out, "yield": yields}, sys.stdout, indent=1, ensure_ascii=False)
    sys.stdout.write("\n")


main()
