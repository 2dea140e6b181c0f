#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The loaded Q of --json against scikit-rf reading the .s2p file.

Usage: loaded_q_skrf.py VELTRANE_CALC WORK_DIR

For each row, veltrane-calc writes the lossy network as a shunt element
across a line of Z0 (.s2p) on a fine log grid around its resonance;
scikit-rf reads the file, and |S21| there gives the peak and the -3 dB
points, each edge found by linear interpolation between grid points. Those
must give --json's loaded_bandwidth_ghz and loaded_q within the grid's
resolution.
"""
import json
import os
import subprocess
import sys

import numpy

numpy.complex = complex  # scikit-rf 0.15 under numpy 1.24
import skrf  # noqa: E402

POINTS = 50001
BOUND = 1e-4  # relative; the grid steps by at most 1.5e-4 of the frequency, interpolated

# name, FREQ LP CP, QL, QC, Z0, sweep FROM:TO in GHz
ROWS = [
    ("both_lossy_50", ("1.9", "3.3", "2.2"), "40", "200", "50", "0.3:12"),
    ("low_q_50", ("1.9", "3.3", "2.2"), "5", "50", "50", "0.2:20"),
    ("high_z0", ("1.9", "3.3", "2.2"), "40", "200", "1000", "1.5:2.3"),
    ("large_parts_75", ("0.05", "300", "10"), "30", "500", "75", "0.005:2"),
]


def run(args):
    done = subprocess.run(args, capture_output=True, text=True, encoding="utf-8")
    if done.returncode != 0:
        raise RuntimeError(f"{args}: exit {done.returncode}: {done.stderr}")
    return done.stdout


def edge(f, m, i, step, target):
    """Where |S21| falls through target going from index i by step."""
    while m[i + step] > target:
        i += step
    j = i + step
    return f[i] + (target - m[i]) * (f[j] - f[i]) / (m[j] - m[i])


def check_row(exe, work, name, texts, ql, qc, z0, span):
    options = ["--ql", ql, "--qc", qc, "--z0", z0]
    data = json.loads(run([exe, "--json", *options, *texts]))
    path = os.path.join(work, f"{name}.s2p")
    run([exe, *options, "--touchstone", path, "--sweep", f"{span}:{POINTS}", texts[1], texts[2]])
    network = skrf.Network(path)
    f = network.f / 1e9
    m = numpy.abs(network.s[:, 1, 0])
    peak = int(numpy.argmax(m))
    target = m[peak] / numpy.sqrt(2)
    width = edge(f, m, peak, 1, target) - edge(f, m, peak, -1, target)
    q = f[peak] / width
    failures = []
    for member, want in (("loaded_bandwidth_ghz", width), ("loaded_q", q)):
        got = data[member]
        if got is None or not abs(got - want) <= BOUND * want:
            failures.append(f"{name} {member}: {got!r}, scikit-rf {want!r}")
    return failures


def main(exe, work):
    os.makedirs(work, exist_ok=True)
    failures = []
    for row in ROWS:
        failures += check_row(exe, work, *row)
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(ROWS)} networks checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
