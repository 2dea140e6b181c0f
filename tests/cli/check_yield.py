#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""veltrane-calc --yield against the closed form of the uniform yield.

Usage: check_yield.py VELTRANE_CALC [LAUNCHER...]

With both parts uniform, harmonic n acts as a capacitor where n f > Fres,
that is where L C > P = 1000 / (2 pi n f)^2: the share of the rectangle
[L1, L2] x [C1, C2] above the hyperbola L C = P, in closed form. For each row
the share of boards keeping the nominal verdict must have the exact share
inside its 95 % interval, in the JSON and in the lines after the table (as
printed, to their rounding). The same seed gives the same bytes; another seed
other ones.
"""
import json
import math
import re
import subprocess
import sys

PRINTED = 0.005  # percent: the lines round to two decimals

# name, FREQ LP CP, tolerance of Lp and Cp in %, boards
ROWS = [
    ("initial_network_fo_near_resonance", ("1.9", "3.3", "2.2"), 5, 5, 1_000_000),
    ("fo_just_below_resonance", ("1.85", "3.3", "2.2"), 5, 5, 200_000),
    ("second_harmonic_at_resonance", ("0.934", "3.3", "2.2"), 5, 5, 200_000),
    ("third_harmonic_near_resonance", ("0.62", "3.3", "2.2"), 2, 10, 200_000),
    ("only_the_capacitor_varies", ("1.87", "3.3", "2.2"), 0, 10, 200_000),
    ("far_from_resonance", ("1.0", "3.3", "2.2"), 5, 5, 100_000),
    ("wide_tolerances", ("1.5", "10", "1"), 40, 30, 200_000),
]

LINE = re.compile(r"^(Fo|2 Fo|3 Fo) +(Cap|Ind) ([0-9.]+) % \(([0-9.]+) to ([0-9.]+) %\)", re.M)


def capacitive_share(l1, l2, c1, c2, p):
    """The share of [l1, l2] x [c1, c2] where L C > p."""
    def clamp(v):
        return min(max(v, l1), l2)
    a, b = clamp(p / c2), clamp(p / c1)
    if c1 == c2:  # no spread in C: the share of [l1, l2] above p / C
        return (l2 - clamp(p / c1)) / (l2 - l1)
    area = c2 * (b - a) - p * math.log(b / a) + (c2 - c1) * (l2 - b)
    return area / ((l2 - l1) * (c2 - c1))


def exact_shares(texts, lp_pct, cp_pct):
    f, L, C = (float(t) for t in texts)
    a, b = lp_pct / 100, cp_pct / 100
    shares = []
    for n in (1, 2, 3):
        w = 2 * math.pi * n * f
        p = 1000 / (w * w)
        if a == 0:  # no spread in L: the share of [C1, C2] above p / L
            c1, c2 = C * (1 - b), C * (1 + b)
            shares.append((c2 - min(max(p / L, c1), c2)) / (c2 - c1))
        else:
            shares.append(capacitive_share(L * (1 - a), L * (1 + a), C * (1 - b), C * (1 + b), p))
    return shares


def run(exe, args):
    done = subprocess.run(exe + args, capture_output=True)
    if done.returncode != 0:
        raise RuntimeError(f"{args}: exit {done.returncode}: {done.stderr!r}")
    return done.stdout


def tolerance_args(lp_pct, cp_pct):
    if lp_pct == cp_pct:
        return ["--tolerance", str(lp_pct)]
    return ["--tolerance-lp", str(lp_pct), "--tolerance-cp", str(cp_pct)]


def check_row(exe, row):
    name, texts, lp_pct, cp_pct, boards = row
    args = tolerance_args(lp_pct, cp_pct) + ["--yield", str(boards)]
    shares = exact_shares(texts, lp_pct, cp_pct)
    failures = []
    result = json.loads(run(exe, ["--json"] + args + list(texts)))
    lines = LINE.findall(run(exe, args + list(texts)).decode("utf-8"))
    if len(lines) != 3:
        return [f"{name}: expected three yield lines, got {lines}"]
    for h, line, cap in zip(result["yield"]["harmonics"], lines, shares):
        exact = cap if h["type"] == "capacitive" else 1 - cap
        low, high = h["interval"]
        if not low <= exact <= high:
            failures.append(f"{name} harmonic {h['n']}: exact {exact} outside [{low}, {high}]")
        if (line[1] == "Cap") != (h["type"] == "capacitive"):
            failures.append(f"{name} harmonic {h['n']}: the line says {line[1]}, the JSON {h['type']}")
        shown_low, shown_high = float(line[3]) - PRINTED, float(line[4]) + PRINTED
        if not shown_low <= exact * 100 <= shown_high:
            failures.append(f"{name} harmonic {h['n']}: exact {exact * 100} % outside the line's {line}")
        if h["unresolved"] != 0 or h["count"] != round(h["fraction"] * boards):
            failures.append(f"{name} harmonic {h['n']}: counts {h}")
    return failures


def check_seeds(exe):
    args = ["--tolerance", "5", "--yield", "30000", "--json", "1.9", "3.3", "2.2"]
    first = run(exe, args + ["--seed", "7"])
    again = run(exe, ["--seed", "7"] + args)
    other = run(exe, args + ["--seed", "8"])
    failures = []
    if first != again:
        failures.append("--seed 7 twice gave other bytes")
    if first == other:
        failures.append("--seed 8 gave the bytes of --seed 7")
    if json.loads(first)["yield"]["seed"] != 7:
        failures.append("the JSON does not carry the seed")
    return failures


def main():
    exe = sys.argv[2:] + [sys.argv[1]]
    failures = check_seeds(exe)
    for row in ROWS:
        failures += check_row(exe, row)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
