#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""veltrane-calc --ql/--qc --json against the closed form of the lossy network.

Usage: check_lossy_json.py VELTRANE_CALC [LAUNCHER...]

For each row of networks and quality factors, the impedance numbers of each
harmonic and of the resonance must be those of Z_L = wL/QL + jwL and
Z_C = 1/(wC QC) + 1/(jwC) in parallel, computed here in complex arithmetic
with the program's pi; without factors the lossy members must be null and the
texts those of the run without options.

The |Z| peak and its -3 dB band come from the closed form: with w = 2 pi f,
|Y|^2 = A w^2 + B / w^2 + K, least at w^4 = B / A, and |Y|^2 = 2 |Y|^2 there at
the roots of A u^2 - (4 sqrt(AB) + K) u + B = 0 in u = w^2. The loaded Q is
that of |S21| = |2 / (2 + Y z0)| of the shunt element, found here on a grid
and refined by golden sections and bisection in complex arithmetic.
"""
import cmath
import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lossy_network import PI, admittance  # noqa: E402

BOUND = 1e-9    # relative, two ways to the same value

# name, FREQ LP CP, QL, QC, Z0 (None: the default 50)
ROWS = [
    ("both_lossy", ("1.9", "3.3", "2.2"), 40.0, 200.0, None),
    ("inductor_lossy_only", ("1.0", "3.3", "2.2"), 40.0, None, None),
    ("capacitor_lossy_only", ("0.5", "3.3", "2.2"), None, 50.0, 75.0),
    ("low_q", ("1.9", "3.3", "2.2"), 0.5, 2.0, None),
    ("inductor_q_one_half", ("1.9", "3.3", "2.2"), 0.5, None, None),
    ("large_parts", ("0.05", "300", "10"), 30.0, 500.0, 1000.0),
    ("near_resonance", ("1.8678", "3.3", "2.2"), 100.0, 100.0, 5.0),
]


def run(exe, args):
    done = subprocess.run(exe + args, capture_output=True, text=True, encoding="utf-8")
    if done.returncode != 0:
        raise RuntimeError(f"{args}: exit {done.returncode}: {done.stderr}")
    return json.loads(done.stdout)


class Check:
    def __init__(self):
        self.failures = []

    def near(self, label, got, want, scale):
        if got is None or not abs(got - want) <= BOUND * scale:
            self.failures.append(f"{label}: {got!r}, closed form {want!r}")

    def equal(self, label, got, want):
        if got != want:
            self.failures.append(f"{label}: {got!r}, expected {want!r}")


def shares(q):
    """The susceptance share 1 / (1 + 1/Q^2) of a part's branch, 1 when lossless."""
    return 1 / (1 + 1 / q ** 2) if q else 1.0


def peak_band(lp, cp, ql, qc):
    """The |Z| peak in GHz and its -3 dB band edges, in closed form."""
    s_l, s_c = shares(ql), shares(qc)
    c = cp * 1e-3 * s_c                   # B = c w - d / w, w in rad/ns
    a = c / qc if qc else 0.0             # G = a w + b / w
    d = s_l / lp
    b = d / ql if ql else 0.0
    big_a, big_b, k = a * a + c * c, b * b + d * d, 2 * (a * b - c * d)
    p = 4 * math.sqrt(big_a * big_b) + k
    root = math.sqrt(p * p - 4 * big_a * big_b)
    to_ghz = 1 / (2 * PI)
    return ((big_b / big_a) ** 0.25 * to_ghz,
            math.sqrt((p - root) / (2 * big_a)) * to_ghz,
            math.sqrt((p + root) / (2 * big_a)) * to_ghz)


def s21(f, lp, cp, ql, qc, z0):
    return abs(2 / (2 + admittance(f, lp, cp, ql, qc) * z0))


def loaded_band(lp, cp, ql, qc, z0):
    """The peak of |S21| and its -3 dB edges: a log grid, golden sections, bisection."""
    fres = 1 / (2 * PI * math.sqrt(lp * 1e-9 * cp * 1e-12)) / 1e9
    grid = [fres * 10 ** (k / 1000) for k in range(-3000, 3001)]
    best = max(range(len(grid)), key=lambda i: s21(grid[i], lp, cp, ql, qc, z0))
    lo, hi = grid[best - 1], grid[best + 1]
    golden = (math.sqrt(5) - 1) / 2
    for _ in range(200):
        x1, x2 = hi - golden * (hi - lo), lo + golden * (hi - lo)
        if s21(x1, lp, cp, ql, qc, z0) >= s21(x2, lp, cp, ql, qc, z0):
            hi = x2
        else:
            lo = x1
    peak = (lo + hi) / 2
    target = s21(peak, lp, cp, ql, qc, z0) / math.sqrt(2)

    def edge(inside, outside):
        while s21(outside, lp, cp, ql, qc, z0) > target:
            inside, outside = outside, outside * (outside / inside)
        for _ in range(200):
            mid = (inside + outside) / 2
            if s21(mid, lp, cp, ql, qc, z0) > target:
                inside = mid
            else:
                outside = mid
        return (inside + outside) / 2

    return peak, edge(peak, peak / 2), edge(peak, peak * 2)


def check_row(exe, check, name, texts, ql, qc, z0):
    options = (["--ql", repr(ql)] if ql else []) + (["--qc", repr(qc)] if qc else [])
    options += ["--z0", repr(z0)] if z0 else []
    lossy = run(exe, options + ["--json", *texts])
    lossless = run(exe, ["--json", *texts])
    freq, lp, cp = (float(t) for t in texts)
    for n, h in enumerate(lossy["harmonics"], 1):
        y = admittance(freq * n, lp, cp, ql, qc)
        z = 1 / y
        label = f"{name} {n} Fo"
        check.near(f"{label} resistance_ohm", h["resistance_ohm"], z.real, abs(z))
        check.near(f"{label} reactance_ohm", h["reactance_ohm"], z.imag, abs(z))
        check.near(f"{label} impedance_ohm", h["impedance_ohm"], abs(z), abs(z))
        check.near(f"{label} phase_deg", h["phase_deg"], math.degrees(cmath.phase(z)), 1e3)
        check.near(f"{label} parallel_resistance_ohm", h["parallel_resistance_ohm"], 1 / y.real,
                   1 / y.real)
        check.near(f"{label} susceptance_ms", h["susceptance_ms"], y.imag * 1e3, abs(y) * 1e3)
        check.equal(f"{label} type", h["type"], "capacitive" if y.imag > 0 else "inductive")
    # The resonance shown stays the lossless one.
    check.equal(f"{name} Fres_txt", lossy["Fres_txt"], lossless["Fres_txt"])
    check.equal(f"{name} resonance_ghz", lossy["resonance_ghz"], lossless["resonance_ghz"])
    # Zero phase: B = 0 where w^2 = s_L / (s_C L C), s = 1 / (1 + 1/Q^2).
    f0 = 1 / (2 * PI * math.sqrt(lp * 1e-9 * cp * 1e-12)) * math.sqrt(shares(ql) / shares(qc)) / 1e9
    check.near(f"{name} zero_phase_ghz", lossy["zero_phase_ghz"], f0, f0 * 1e3)
    peak, below, above = peak_band(lp, cp, ql, qc)
    check.near(f"{name} peak_ghz", lossy["peak_ghz"], peak, peak * 1e3)
    width = above - below
    if lossy["bandwidth_ghz"] is None or not abs(lossy["bandwidth_ghz"] - width) <= 1e-6 * width:
        check.failures.append(f"{name} bandwidth_ghz: {lossy['bandwidth_ghz']!r}, closed form {width!r}")
    q = peak / width
    if lossy["unloaded_q"] is None or not abs(lossy["unloaded_q"] - q) <= 1e-6 * q:
        check.failures.append(f"{name} unloaded_q: {lossy['unloaded_q']!r}, closed form {q!r}")
    loaded_peak, loaded_below, loaded_above = loaded_band(lp, cp, ql, qc, z0 or 50.0)
    loaded_width = loaded_above - loaded_below
    loaded_q = loaded_peak / loaded_width
    got_width, got_q = lossy["loaded_bandwidth_ghz"], lossy["loaded_q"]
    if got_width is None or not abs(got_width - loaded_width) <= 1e-6 * loaded_width:
        check.failures.append(f"{name} loaded_bandwidth_ghz: {got_width!r}, |S21| {loaded_width!r}")
    if got_q is None or not abs(got_q - loaded_q) <= 1e-6 * loaded_q:
        check.failures.append(f"{name} loaded_q: {got_q!r}, |S21| {loaded_q!r}")
    # Without factors: nothing lossy, R 0.
    for member in ("zero_phase_ghz", "peak_ghz", "unloaded_q", "bandwidth_ghz", "loaded_q",
                   "loaded_bandwidth_ghz"):
        check.equal(f"{name} lossless {member}", lossless[member], None)
    for h in lossless["harmonics"]:
        check.equal(f"{name} lossless {h['n']} Fo parallel_resistance_ohm",
                    h["parallel_resistance_ohm"], None)
        check.equal(f"{name} lossless {h['n']} Fo resistance_ohm", h["resistance_ohm"], 0)


def main(exe):
    check = Check()
    for name, texts, ql, qc, z0 in ROWS:
        check_row(exe, check, name, texts, ql, qc, z0)
    for failure in check.failures:
        print("FAIL", failure)
    print(f"{len(ROWS)} networks checked, {len(check.failures)} failures")
    return 1 if check.failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[2:] + sys.argv[1:2]))
