# SPDX-License-Identifier: MIT
"""The Touchstone reader against scikit-rf, on the files Debian's
python3-scikit-rf installs, where it installs them; and the parts made of
them and of two-ports scikit-rf builds here.

  touchstone_corpus_test.py PARTS_TOOL WORKDIR

Every .s1p and .s2p under scikit-rf's package directory is read by both; the
frequencies and parameters must agree within 1e-12 relative. Two files are
refused on purpose, each with its line and reason: a complex reference
impedance, which the format does not define, and a frequency given twice.
"""
import math
import os
import subprocess
import sys

import numpy

numpy.complex = complex  # scikit-rf 0.15 still uses the alias numpy 1.24 removed
import skrf  # noqa: E402
from skrf.media import DefinedGammaZ0  # noqa: E402

BOUND = 1e-12

# The files refused, relative to the package directory, with the start of the message.
REFUSED = {
    os.path.join("io", "tests", "simple_touchstone.s2p"):
        "line 2: the reference impedance '(50+50j)' is complex",
    os.path.join("tests", "ntwk_noise.s2p"):
        "line 12: the frequency '1.5' is not above the one before it",
}
EXPECTED_FILES = 54


def run(tool, *args):
    out = subprocess.run([tool, *args], capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def close(a, b):
    return abs(a - b) <= BOUND * max(abs(a), abs(b)) or a == b


def check_file(tool, root, relative, failures):
    path = os.path.join(root, relative)
    lines = run(tool, "read", path)
    head = lines[0].split(" ", 2)
    if relative in REFUSED:
        if head[0] != "refused" or not head[2].startswith(REFUSED[relative]):
            failures.append(f"{relative}: expected the refusal '{REFUSED[relative]}', got {lines[0]}")
        return
    if head[0] != "ok":
        failures.append(f"{relative}: refused: {lines[0]}")
        return
    ports, points = int(head[1]), int(head[2])
    network = skrf.Network(path)
    if network.s.shape != (points, ports, ports):
        failures.append(f"{relative}: {points} points of {ports} ports; scikit-rf {network.s.shape}")
        return
    for i, line in enumerate(lines[1:]):
        values = [float(v) for v in line.split()]
        if not close(values[0], network.f[i]):
            failures.append(f"{relative}: point {i}: {values[0]} Hz, scikit-rf {network.f[i]}")
            return
        for k in range(ports * ports):
            mine = complex(values[1 + 2 * k], values[2 + 2 * k])
            theirs = network.s[i, k // ports, k % ports]
            if abs(mine - theirs) > BOUND * max(abs(theirs), abs(mine)):
                failures.append(f"{relative}: point {i}, S{k // ports + 1}{k % ports + 1}: "
                                f"{mine}, scikit-rf {theirs}")
                return


def part(tool, path, fixture):
    lines = run(tool, "part", path, fixture)
    if not lines[0].startswith("ok"):
        raise RuntimeError(f"{path}: {lines[0]}")
    unit, nominal = lines[1].split()[1:]
    points = [[float(v) for v in line.split()] for line in lines[2:]]
    return unit, float(nominal), [(f, complex(re, im)) for f, re, im in points]


def check_elements(tool, root, failures):
    """scikit-rf's element files: 0.1 nH and 0.01 pF in series, at every point."""
    qucs = os.path.join(root, "media", "tests", "qucs_prj")
    for name, unit, value in (("inductor,p1nH.s2p", "nH", 0.1), ("capacitor,p01pF.s2p", "pF", 0.01)):
        got_unit, nominal, points = part(tool, os.path.join(qucs, name), "series")
        # The nominal value takes the program's pi (1.7e-8 from the true one).
        if got_unit != unit or abs(nominal - value) > 1e-7 * value:
            failures.append(f"{name}: nominal {nominal} {got_unit}, expected {value} {unit}")
        for f, z in points:
            w = 2 * math.pi * f * 1e9
            each = z.imag / w * 1e9 if unit == "nH" else -1 / (w * z.imag) * 1e12
            if abs(each - value) > 1e-9 * value or abs(z.real) > 1e-9 * abs(z.imag):
                failures.append(f"{name}: at {f} GHz Z = {z}, {each} {unit}")
                break


def check_pads(tool, workdir, failures):
    """1 nH with 2 ohm between 25 fF pads, as scikit-rf builds it: the series
    branch exactly; a shunt 2.2 pF with 0.1 ohm on the line: the shunt branch."""
    freq = skrf.Frequency(0.5, 8, 16, "GHz")
    media = DefinedGammaZ0(freq, z0=50)
    pads = media.shunt_capacitor(25e-15)
    series = pads ** media.inductor(1e-9) ** media.resistor(2) ** pads
    shunt_part = media.capacitor(2.2e-12) ** media.resistor(0.1) ** media.short()
    shunt = media.shunt(shunt_part)
    for network, name, fixture, branch in (
            (series, "pads", "series", lambda w: complex(2, w * 1e-9)),
            (shunt, "shunt", "shunt", lambda w: complex(0.1, -1 / (w * 2.2e-12)))):
        network.write_touchstone(os.path.join(workdir, name))
        _, _, points = part(tool, os.path.join(workdir, name + ".s2p"), fixture)
        if len(points) != 16:
            failures.append(f"{name}: {len(points)} points")
        for f, z in points:
            want = branch(2 * math.pi * f * 1e9)
            if abs(z - want) > 1e-9 * abs(want):
                failures.append(f"{name}: at {f} GHz {z}, the branch is {want}")
                break


def main(tool, workdir):
    os.makedirs(workdir, exist_ok=True)
    root = os.path.dirname(skrf.__file__)
    files = sorted(os.path.relpath(os.path.join(d, f), root)
                   for d, _, names in os.walk(root) for f in names
                   if f.lower().endswith((".s1p", ".s2p")))
    failures = []
    if len(files) != EXPECTED_FILES:
        failures.append(f"{len(files)} Touchstone files under {root}, expected {EXPECTED_FILES}")
    for relative in files:
        check_file(tool, root, relative, failures)
    check_elements(tool, root, failures)
    check_pads(tool, workdir, failures)
    for f in failures:
        print("FAIL", f)
    print(f"{len(files)} files read, {len(REFUSED)} refused on purpose, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
