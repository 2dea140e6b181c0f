# SPDX-License-Identifier: MIT
"""The parasitic model against ngspice, with the parasitic elements as a
netlist.

  parasitics_ngspice_test.py PARTS_TOOL NGSPICE WORKDIR

For every row, PARTS_TOOL gives the network's G + jB at Fo, 2 Fo and 3 Fo;
ngspice drives the netlist (L in series with Rs, beside Cpar; C in series
with ESL and ESR) with 1 A AC, so the node voltage is Z, and 1/Z must agree
within 1e-7 of the branches' admittances. The program's pi is 3.1415926:
ngspice runs at f * 3.1415926 / pi so that both take the same w, and a Q
becomes its resistance at that w.
"""
import math
import os
import subprocess
import sys

PI = 3.1415926  # the program's pi
BOUND = 1e-7

# name, freq (GHz), Lp (nH), Cp (pF), QL, QC, Rs, Cpar (pF), SRF_L (GHz), ESR, ESL (nH), SRF_C (GHz)
ROWS = [
    ("capacitor_0402", 1.0, 10, 10, None, None, None, None, None, None, 0.4, None),
    ("capacitor_esl_esr", 1.9, 3.3, 2.2, None, None, None, None, None, 0.3, 0.4, None),
    ("inductor_cpar_rs", 0.3, 100, 4.7, None, None, 1.5, 0.4, None, None, None, None),
    ("every_parasitic", 1.9, 3.3, 2.2, None, None, 0.8, 0.05, None, 0.2, 0.25, None),
    ("srf_both", 1.3, 8.2, 3.9, None, None, None, None, 5.0, None, None, 5.0),
    ("q_with_parasitics", 1.9, 3.3, 2.2, 40.0, 200.0, None, 0.05, None, None, 0.25, None),
    ("inductor_alone", 1.0, 12, 0, None, None, 0.5, 0.1, None, None, None, None),
]


def text(v):
    return "-" if v is None else repr(float(v))


def element_values(row, n):
    """The netlist's values at harmonic n, SI units."""
    _, f, lp, cp, ql, qc, rs, cpar, srf_l, esr, esl, srf_c = row
    w = 2 * PI * f * n * 1e9
    if srf_l is not None:
        cpar = 1e12 / ((2 * PI * srf_l * 1e9) ** 2 * lp * 1e-9)
    if srf_c is not None:
        esl = 1e9 / ((2 * PI * srf_c * 1e9) ** 2 * cp * 1e-12)
    if ql is not None:
        rs = w * lp * 1e-9 / ql
    if qc is not None and cp:
        esr = 1 / (w * cp * 1e-12 * qc)
    return w, lp * 1e-9, (cp or 0) * 1e-12, rs or 0.0, (cpar or 0) * 1e-12, esr or 0.0, (esl or 0) * 1e-9


def resistor(name, a, b, r):
    # ngspice makes a 0 ohm resistor 1 milliohm: a short is a voltage source.
    return f"VR{name} {a} {b} DC 0" if r == 0 else f"R{name} {a} {b} {r!r}"


def ngspice_admittance(where, row, n, ngspice):
    w, l, c, rs, cpar, esr, esl = element_values(row, n)
    hz = repr(w / (2 * math.pi))
    deck = ["* the parts with their parasitic elements, driven by 1 A", "I1 0 1 DC 0 AC 1",
            f"L1 1 2 {l!r}", resistor("1", 2, 0, rs)]
    if cpar:
        deck.append(f"C2 1 0 {cpar!r}")
    if c:
        deck += [f"C1 1 3 {c!r}", f"L3 3 4 {esl!r}" if esl else "VL3 3 4 DC 0", resistor("3", 4, 0, esr)]
    deck += [".option rshunt=1e15", ".control", "set wr_singlescale", "set numdgt=17",
             f"ac lin 1 {hz} {hz}", "wrdata ngspice.txt v(1)", "quit 0", ".endc", ".end"]
    out = os.path.join(where, "ngspice.txt")
    if os.path.exists(out):
        os.remove(out)
    with open(os.path.join(where, "deck.cir"), "w", encoding="ascii") as f:
        f.write("\n".join(deck) + "\n")
    run = subprocess.run([ngspice, "-b", "deck.cir"], cwd=where, capture_output=True, text=True)
    if run.returncode != 0 or not os.path.exists(out):
        raise RuntimeError(f"ngspice exited {run.returncode}:\n{run.stdout}{run.stderr}")
    with open(out, encoding="ascii") as f:
        _, re_v, im_v = (float(x) for x in f.read().split())
    branches = abs(1 / complex(rs, w * l)) + w * cpar
    if c:
        branches += abs(1 / complex(esr, w * esl - 1 / (w * c)))
    return 1 / complex(re_v, im_v), branches


def main(tool, ngspice, workdir):
    failures = []
    worst = 0.0
    for row in ROWS:
        where = os.path.join(workdir, row[0])
        os.makedirs(where, exist_ok=True)
        out = subprocess.run([tool, "network", *(text(v) for v in row[1:])], capture_output=True,
                             text=True, check=True).stdout.split("\n")
        if out[0].startswith("refused"):
            failures.append(f"{row[0]}: {out[0]}")
            continue
        for line in out[:3]:
            n, g, b = line.split()
            y, scale = ngspice_admittance(where, row, int(n), ngspice)
            error = abs(complex(float(g), float(b)) - y) / scale
            worst = max(worst, error)
            if error > BOUND:
                failures.append(f"{row[0]} at {n} Fo: program {g} {b}, ngspice {y}, {error:.3g}")
    for f in failures:
        print("FAIL", f)
    print(f"{len(ROWS)} networks, worst difference {worst:.3g} of the branches' admittance")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
