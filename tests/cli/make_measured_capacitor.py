# SPDX-License-Identifier: MIT
"""Writes the measured capacitor the command-line tests read: scikit-rf's
series-through two-port of a 10 pF 0402 capacitor, 0.4 nH of ESL and
0.1 ohm of ESR in series (self-resonant at 2.52 GHz), at 100 MHz to 3 GHz in
steps of 100 MHz.

    make_measured_capacitor.py OUT.s2p
"""
import os
import sys

import numpy

numpy.complex = complex  # scikit-rf 0.15 still names it; numpy 1.24 dropped it
import skrf  # noqa: E402


def main():
    out = sys.argv[1]
    frequency = skrf.Frequency(0.1, 3.0, 30, "ghz")
    line = skrf.media.DefinedGammaZ0(frequency, z0=50)
    part = line.inductor(0.4e-9) ** line.capacitor(10e-12) ** line.resistor(0.1)
    folder, name = os.path.split(os.path.abspath(out))
    part.write_touchstone(os.path.splitext(name)[0], dir=folder)


if __name__ == "__main__":
    main()
