#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""veltrane-calc --json with real parts against the closed form and ngspice.

  check_parts_json.py SCHEMA MEASURED_CAPACITOR.s2p WORKDIR VELTRANE_CALC [LAUNCHER...]

For each row: the line is accepted by the schema; each harmonic's susceptance
and reactance are those of the network in complex arithmetic (the program's
pi = 3.1415926, and ngspice at the frequency that gives the same w), its type is the sign of the susceptance, and its insertion
loss is 20 log10 |1 + Z0/(2Z)| across the line and 20 log10 |1 + Z/(2 Z0)| in
it; then ngspice, with the parts as elements of a netlist between a 50 ohm
(or Z0) source and load, gives the same insertion losses, and the subcircuit --spice writes, with the
parasitics as elements, has the network's impedance; scikit-rf reads the
network's impedance back from the .s1p that --touchstone writes. The measured
capacitor's row takes the part scikit-rf wrote into the file (10 pF, 0.4 nH,
0.1 ohm), so the file's reading is checked too.
"""
import json
import math
import os
import subprocess
import sys

import jsonschema
import numpy

numpy.complex = complex  # scikit-rf 0.15 still names it; numpy 1.24 dropped it
import skrf  # noqa: E402

PROGRAM_PI = 3.1415926
CLOSED_FORM_BOUND = 1e-9  # relative, the program against the same formula
ENGINE_BOUND_DB = 1e-6    # ngspice's exact pi moves the losses by less
ENGINE_BOUND_Z = 1e-7     # relative, as the exports' checks


class Row:
    def __init__(self, name, args, freq, lp, cp, z0=50.0, rs=0.0, ql=None, cpar=0.0, esr=0.0, qc=None,
                 esl=0.0, turned=None, capacitor_pi=PROGRAM_PI):
        self.__dict__.update(locals())
        del self.__dict__["self"]


def rows(measured):
    return [
        Row("ideal_on_75_ohm", ["--z0", "75", "1.9", "3.3", "2.2"], 1.9, 3.3, 2.2, z0=75.0),
        Row("lossy", ["--ql", "40", "--qc", "200", "--z0", "50", "1.9", "3.3", "2.2"], 1.9, 3.3, 2.2, ql=40.0, qc=200.0),
        Row("esl_turns_3fo", ["--esl", "0.4nH", "1.0", "10", "10"], 1.0, 10.0, 10.0, esl=0.4, turned=3),
        Row("srf_of_the_inductor", ["--srf-l", "6GHz", "--rs", "0.5", "1.0", "10", "10"], 1.0, 10.0, 10.0,
            rs=0.5, cpar=1000.0 / ((2 * PROGRAM_PI * 6.0) ** 2 * 10.0)),
        Row("every_parasitic", ["--esl", "400pH", "--esr", "0.1", "--cpar", "70fF", "--ql", "30",
                                "--z0", "25", "1.5", "8.2", "3.3"], 1.5, 8.2, 3.3, z0=25.0, ql=30.0,
            cpar=0.07, esr=0.1, esl=0.4, turned=3),
        Row("measured_capacitor", ["--cp-data", measured, "1.0", "10"], 1.0, 10.0, 10.0, esr=0.1, esl=0.4,
            turned=3, capacitor_pi=math.pi),
    ]


def branches(row, f_ghz, pi):
    """The inductor's and the capacitor's series R, L (nH), C (pF) and the Cpar (pF) at f."""
    w = 2 * pi * f_ghz  # rad/ns
    rs = w * row.lp / row.ql if row.ql else row.rs
    esr = 1000.0 / (w * row.cp * row.qc) if row.qc else row.esr
    return rs, esr


def admittance(row, f_ghz):
    """The program's pi for its models; a measured part's file is of the part
    itself, made with the exact pi."""
    w = 2 * PROGRAM_PI * f_ghz
    rs, esr = branches(row, f_ghz, PROGRAM_PI)
    y = 1 / complex(rs, w * row.lp) + 1j * w * row.cpar / 1000.0
    w = 2 * row.capacitor_pi * f_ghz
    y += 1 / complex(esr, w * row.esl - 1000.0 / (w * row.cp))
    return y


def closed_loss(z, z0):
    return 20 * math.log10(abs(1 + z0 / (2 * z))), 20 * math.log10(abs(1 + z / (2 * z0)))


def near(a, b, bound):
    return abs(a - b) <= bound * max(1.0, abs(b))


def netlist(row, f_ghz, out):
    """Shunt and series, side by side, from one source: the load's voltage
    without the network is 1/2."""
    rs, esr = branches(row, f_ghz, PROGRAM_PI)
    # ngspice's own pi: the frequency that gives the program's w.
    f_engine = f_ghz * PROGRAM_PI / math.pi
    lines = [f"{row.name}", ".subckt NET p n", f"L1 p m1 {row.lp!r}n"]
    lines.append(f"RL m1 n {rs!r}" if rs else "VL m1 n DC 0")
    if row.cpar:
        lines.append(f"CPAR p n {row.cpar!r}p")
    lines += [f"C1 p m2 {row.cp!r}p", f"LE m2 m3 {row.esl!r}n" if row.esl else "VLE m2 m3 DC 0"]
    lines.append(f"RE m3 n {esr!r}" if esr else "VE m3 n DC 0")
    lines += [".ends", "V1 in 0 DC 0 AC 1", f"R1 in s {row.z0!r}", "X1 s 0 NET", f"R2 s 0 {row.z0!r}",
              f"R3 in a {row.z0!r}", "X2 a b NET", f"R4 b 0 {row.z0!r}", ".option rshunt=1e15", ".control",
              "set numdgt=15", f"ac lin 1 {f_engine!r}G {f_engine!r}G",
              f"wrdata {out} real(v(s)) imag(v(s)) real(v(b)) imag(v(b))", "quit 0", ".endc", ".end"]
    return "\n".join(lines) + "\n"


def ngspice_loss(row, f_ghz, workdir):
    cir = os.path.join(workdir, f"{row.name}_{f_ghz!r}.cir")
    out = os.path.join(workdir, f"{row.name}_{f_ghz!r}.txt")
    with open(cir, "w", encoding="ascii") as f:
        f.write(netlist(row, f_ghz, out))
    subprocess.run(["ngspice", "-b", cir], check=True, capture_output=True)
    with open(out, encoding="ascii") as f:
        v = [float(t) for t in f.read().split()][1::2]
    return 20 * math.log10(0.5 / abs(complex(v[0], v[1]))), 20 * math.log10(0.5 / abs(complex(v[2], v[3])))


def spice_impedance(row, f_ghz, subcircuit, workdir):
    """Z of the exported subcircuit at f, driven by a 1 A AC current source."""
    cir = os.path.join(workdir, f"{row.name}_{f_ghz!r}_z.cir")
    out = os.path.join(workdir, f"{row.name}_{f_ghz!r}_z.txt")
    f_engine = f_ghz * PROGRAM_PI / math.pi
    with open(cir, "w", encoding="ascii") as f:
        f.write(f"{row.name} exported\n.include {subcircuit}\nI1 0 1 DC 0 AC 1\nX1 1 0 VELTRANE_LC\n"
                f".option rshunt=1e15\n.control\nset numdgt=15\nac lin 1 {f_engine!r}G {f_engine!r}G\n"
                f"wrdata {out} real(v(1)) imag(v(1))\nquit 0\n.endc\n.end\n")
    subprocess.run(["ngspice", "-b", cir], check=True, capture_output=True)
    with open(out, encoding="ascii") as f:
        v = [float(t) for t in f.read().split()][1::2]
    return complex(v[0], v[1])


def touchstone_failures(row, workdir, command):
    """The .s1p of the real network read by scikit-rf: Z at Fo, 2 Fo, 3 Fo is the closed form's."""
    path = os.path.join(workdir, f"{row.name}.s1p")
    grid = f"{row.freq!r}:{row.freq * 4!r}:3"  # log-spaced: Fo, 2 Fo, 4 Fo
    done = subprocess.run(command + ["--touchstone", path, "--sweep", grid] + row.args, capture_output=True)
    if done.returncode != 0:
        return [f"{row.name}: --touchstone exit {done.returncode}: {done.stderr!r}"]
    network = skrf.Network(path)
    failures = []
    for f_hz, z in zip(network.f, network.z[:, 0, 0]):
        expected = 1 / admittance(row, f_hz / 1e9)
        if abs(z - expected) > CLOSED_FORM_BOUND * 1e3 * abs(expected):
            failures.append(f"{row.name} at {f_hz!r} Hz: scikit-rf reads Z {z!r}, closed form {expected!r}")
    return failures


def main(schema_path, measured, workdir, command):
    with open(schema_path, encoding="utf-8") as f:
        validator = jsonschema.Draft202012Validator(json.load(f))
    os.makedirs(workdir, exist_ok=True)
    failures = []
    for row in rows(measured):
        subcircuit = os.path.join(workdir, f"{row.name}.cir")
        done = subprocess.run(command + ["--json", "--spice", subcircuit] + row.args, capture_output=True, text=True)
        if done.returncode != 0:
            failures.append(f"{row.name}: exit {done.returncode}: {done.stderr}")
            continue
        line = json.loads(done.stdout)
        failures += [f"{row.name}: {e.json_path}: {e.message}" for e in validator.iter_errors(line)]
        if line.get("z0_ohm") != row.z0:
            failures.append(f"{row.name}: z0_ohm {line.get('z0_ohm')!r}")
        for h in line["harmonics"]:
            f_ghz = row.freq * h["n"]
            y = admittance(row, f_ghz)
            z = 1 / y
            where = f"{row.name} at {h['n']} Fo"
            if not near(h["susceptance_ms"], y.imag * 1000, CLOSED_FORM_BOUND):
                failures.append(f"{where}: B {h['susceptance_ms']!r} mS, closed form {y.imag * 1000!r}")
            if not near(h["reactance_ohm"], z.imag, CLOSED_FORM_BOUND):
                failures.append(f"{where}: X {h['reactance_ohm']!r}, closed form {z.imag!r}")
            expected_type = "capacitive" if y.imag > 0 else "inductive"
            if h["type"] != expected_type:
                failures.append(f"{where}: {h['type']}, the susceptance says {expected_type}")
            shunt, series = closed_loss(z, row.z0)
            if not (near(h["shunt_insertion_loss_db"], shunt, CLOSED_FORM_BOUND)
                    and near(h["series_insertion_loss_db"], series, CLOSED_FORM_BOUND)):
                failures.append(f"{where}: losses {h['shunt_insertion_loss_db']!r}, "
                                f"{h['series_insertion_loss_db']!r} dB, closed form {shunt!r}, {series!r}")
            spice_shunt, spice_series = ngspice_loss(row, f_ghz, workdir)
            if not (abs(h["shunt_insertion_loss_db"] - spice_shunt) <= ENGINE_BOUND_DB
                    and abs(h["series_insertion_loss_db"] - spice_series) <= ENGINE_BOUND_DB):
                failures.append(f"{where}: losses {h['shunt_insertion_loss_db']!r}, "
                                f"{h['series_insertion_loss_db']!r} dB, ngspice {spice_shunt!r}, {spice_series!r}")
            # The exported subcircuit in ngspice: a measured part is not in it,
            # and a Q's resistance is that of FREQ.
            if row.capacitor_pi == PROGRAM_PI and (h["n"] == 1 or not (row.ql or row.qc)):
                z_spice = spice_impedance(row, f_ghz, subcircuit, workdir)
                if abs(z_spice - z) > ENGINE_BOUND_Z * abs(z):
                    failures.append(f"{where}: the subcircuit's Z in ngspice {z_spice!r}, the program's {z!r}")
            turned = row.turned == h["n"]
            if turned != bool(h["notes"]) or turned != bool(h["capacitor_above_resonance"]):
                failures.append(f"{where}: notes {h['notes']!r}, above {h['capacitor_above_resonance']!r}")
        if row.capacitor_pi == PROGRAM_PI:
            failures += touchstone_failures(row, workdir, command)
        print(f"{row.name}: checked")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[5:] + [sys.argv[4]]))
