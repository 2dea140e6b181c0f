#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""veltrane-calc --touchstone with --z0 against the closed form.

Usage: check_touchstone_z0.py VELTRANE_CALC OUT_DIR [LAUNCHER...]

For each row, every S-parameter of the file written must be that of the
network's admittance Y to the reference impedance given: a one-port to ground
has S11 = (1 - Z0 Y) / (1 + Z0 Y); a shunt element across a through line has
S11 = S22 = -Z0 Y / (2 + Z0 Y) and S21 = S12 = 2 / (2 + Z0 Y). The header must
name the same Z0.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lossy_network import admittance  # noqa: E402

BOUND = 1e-9  # absolute, on values no larger than 1

# name, file suffix, Z0, LP CP, QL, QC
ROWS = [
    ("one_port_75", ".s1p", 75.0, ("3.3", "2.2"), None, None),
    ("one_port_25", ".s1p", 25.0, ("10", "1"), None, None),
    ("one_port_75_lossy", ".s1p", 75.0, ("3.3", "2.2"), 40.0, 200.0),
    ("two_port_75", ".s2p", 75.0, ("3.3", "2.2"), None, None),
    ("two_port_300_lossy", ".s2p", 300.0, ("3.3", "2.2"), 20.0, None),
]
SWEEP = "0.5:8:9"


def expected(form, z0, y):
    if form == ".s1p":
        return [(1 - z0 * y) / (1 + z0 * y)]
    s11 = -z0 * y / (2 + z0 * y)
    s21 = 2 / (2 + z0 * y)
    return [s11, s21, s21, s11]


def check(exe, out_dir, row):
    name, form, z0, parts, ql, qc = row
    path = os.path.join(out_dir, f"z0_{name}{form}")
    args = ["--touchstone", path, "--z0", f"{z0:g}", "--sweep", SWEEP]
    if ql:
        args += ["--ql", f"{ql:g}"]
    if qc:
        args += ["--qc", f"{qc:g}"]
    done = subprocess.run(exe + args + list(parts), capture_output=True, text=True)
    if done.returncode != 0:
        return [f"{name}: exit {done.returncode}: {done.stderr}"]
    with open(path, encoding="utf-8") as f:
        lines = [l.split() for l in f if not l.startswith("!")]
    faults = []
    if lines[0] != ["#", "GHz", "S", "RI", "R", f"{z0:g}"]:
        faults.append(f"{name}: header {' '.join(lines[0])}")
    lp, cp = (float(p) for p in parts)
    for cells in lines[1:]:
        f_ghz = float(cells[0])
        got = [complex(float(cells[i]), float(cells[i + 1])) for i in range(1, len(cells), 2)]
        want = expected(form, z0, admittance(f_ghz, lp, cp, ql, qc))
        if len(got) != len(want) or any(abs(g - w) > BOUND for g, w in zip(got, want)):
            faults.append(f"{name} at {f_ghz} GHz: {got}, expected {want}")
    if len(lines) != 1 + int(SWEEP.split(":")[2]):
        faults.append(f"{name}: {len(lines) - 1} frequencies")
    return faults


def main():
    exe = sys.argv[3:] + [sys.argv[1]]
    faults = [fault for row in ROWS for fault in check(exe, sys.argv[2], row)]
    for fault in faults:
        print(fault)
    print(f"{len(ROWS)} rows, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
