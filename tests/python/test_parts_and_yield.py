# SPDX-License-Identifier: MIT
"""Real parts, part info and the yield from Python against veltrane-calc: the
same arguments give the same JSON to the byte, the same refusals word for
word, and a measured part made from the closed form behaves as the closed
form. VELTRANE_CALC names the veltrane-calc to run, VELTRANE_SOURCE_DIR the
source tree; the build's python/ is on PYTHONPATH."""

import json
import math
import os
import pathlib
import subprocess
import tempfile
import unittest

import veltrane

CALC = os.environ["VELTRANE_CALC"]
SOURCE = os.environ["VELTRANE_SOURCE_DIR"]
MEASURED = os.path.join(SOURCE, "tests", "cli", "measured_capacitor.s2p")
CALC_ENV = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
Z0 = 50.0


def run_calc(*args):
    """veltrane-calc's standard output, standard error and exit status."""
    done = subprocess.run([CALC, *args], capture_output=True, check=False, env=CALC_ENV)
    return done.stdout.decode("utf-8"), done.stderr.decode("utf-8"), done.returncode


def cli_refusal(stderr):
    """The message of veltrane-calc's refusal: its line without the program's name and the help's pointer."""
    line = stderr.rstrip("\n")
    line = line.removeprefix("veltrane-calc: ")
    return line.removesuffix(" (see --help)")


# A capacitor of 2.2 pF with 0.4 nH and 0.3 ohm in series, measured
# series-through on 50 ohm: S of a series impedance Z, S11 = Z / (Z + 2 Z0),
# S21 = 2 Z0 / (Z + 2 Z0). Its points include the harmonics of 1.9 GHz.
CP_PF, ESL_NH, ESR_OHM = 2.2, 0.4, 0.3
# The program's π, seven decimals, everywhere in its model: the file is made
# with it, so that the measured part and the modelled one are the same part.
PI = 3.1415926


def series_capacitor_ohm(f_ghz):
    w = 2 * PI * f_ghz * 1e9
    return complex(ESR_OHM, w * ESL_NH * 1e-9 - 1 / (w * CP_PF * 1e-12))


def closed_form_s2p(freqs_ghz):
    lines = ["! a series capacitor from the closed form", "# GHz S RI R 50"]
    for f in freqs_ghz:
        z = series_capacitor_ohm(f)
        s11, s21 = z / (z + 2 * Z0), 2 * Z0 / (z + 2 * Z0)
        cells = [s11, s21, s21, s11]
        lines.append(" ".join([repr(f)] + [f"{repr(c.real)} {repr(c.imag)}" for c in cells]))
    return "\n".join(lines) + "\n"


# (name, FREQ LP CP with None for a measured part, keyword arguments, veltrane-calc's options)
REAL_ROWS = [
    ("capacitor ESL as a number", ["1.9", "3.3", "2.2"], {"esl": 0.4}, ["--esl", "0.4"]),
    ("ESL and ESR as texts", ["1.9", "3.3", "2.2"], {"esl": "400pH", "esr": "0.2"},
     ["--esl", "400pH", "--esr", "0.2"]),
    ("capacitor SRF", ["1.9", "3.3", "2.2"], {"srf_c": 5}, ["--srf-c", "5"]),
    ("inductor Cpar and Rs", ["1.9", "3.3", "2.2"], {"cpar": "0.07", "rs": 1.5}, ["--cpar", "0.07", "--rs", "1.5"]),
    ("inductor SRF with a capacitor Q", ["1900MHz", "3n3", "2p2"], {"srf_l": 6, "qc": 200},
     ["--srf-l", "6", "--qc", "200"]),
    ("insertion loss on 75 ohm", ["1.9", "3.3", "2.2"], {"z0": 75}, ["--z0", "75"]),
    ("loaded Q across 75 ohm", ["1.9", "3.3", "2.2"], {"ql": 40, "z0": 75}, ["--ql", "40", "--z0", "75"]),
    ("both parts above their own resonance", ["1.9", "3.3", "2.2"], {"esl": 2, "srf_l": 4},
     ["--esl", "2", "--srf-l", "4"]),
    ("measured capacitor", ["1", "3.3", None], {"cp_data": MEASURED}, ["--cp-data", MEASURED]),
    ("measured capacitor as a path object", ["1", "3.3", None], {"cp_data": pathlib.Path(MEASURED)},
     ["--cp-data", MEASURED]),
    ("measured capacitor shunt-through", ["0.5", "3.3", None], {"cp_data": MEASURED, "fixture": "shunt"},
     ["--cp-data", MEASURED, "--fixture", "shunt"]),
    ("measured part with the inductor's parasitics", ["1", "3.3", None],
     {"cp_data": MEASURED, "cpar": 0.05, "z0": 25}, ["--cp-data", MEASURED, "--cpar", "0.05", "--z0", "25"]),
    ("harmonic above the file's band", ["1.9", "3.3", None], {"cp_data": MEASURED}, ["--cp-data", MEASURED]),
    ("refused part with parasitics", ["1.9", "3.3 apples", "2.2"], {"esl": 0.4}, ["--esl", "0.4"]),
]


class PartsTest(unittest.TestCase):
    def check_row(self, texts, kwargs, options):
        expected, _, status = run_calc("--json", *options, "--", *[t for t in texts if t is not None])
        line = expected.rstrip("\n")
        data = json.loads(line)
        try:
            result = veltrane.calculate(*texts, **kwargs)
        except veltrane.InputError as error:
            self.assertEqual(status, 1)
            self.assertEqual(error.result.json, line)
            self.assertEqual(error.message, data["error"])
            return
        self.assertEqual(result.json, line)
        self.assertEqual(status, 0 if data["error"] is None else 1)
        self.assertEqual(result.parts, data["parts"])
        self.assertEqual(result.z0_ohm, data["z0_ohm"])
        self.assertEqual(result.harmonics, data["harmonics"])
        table, _, _ = run_calc(*options, "--", *[t for t in texts if t is not None])
        self.assertEqual(str(result).removesuffix("\nError: " + (result.error or "")) + "\n", table)

    def test_rows_as_the_cli_writes_them(self):
        for name, texts, kwargs, options in REAL_ROWS:
            with self.subTest(name):
                self.check_row(texts, kwargs, options)

    def test_measured_part_from_the_closed_form(self):
        harmonics = [1.9, 2 * 1.9, 3 * 1.9]
        freqs = sorted(set([0.5, 1.0, 2.5, 3.0, 4.5, 5.0, 6.0] + harmonics))
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "closed_form.s2p")
            with open(path, "w", encoding="ascii", newline="") as f:
                f.write(closed_form_s2p(freqs))
            measured = veltrane.calculate("1.9", "3.3", None, cp_data=path)
            self.check_row(["1.9", "3.3", None], {"cp_data": path}, ["--cp-data", path])
            info = veltrane.part_info(path)
        modelled = veltrane.calculate("1.9", "3.3", "2.2", esl=ESL_NH, esr=ESR_OHM)
        self.assertTrue(measured.ok, measured.error)
        # Fres is the nominal value's: the file's, at its lowest point, is not 2.2 pF.
        harmonic_texts = [name for name in veltrane.TEXT_NAMES if name != "Fres_txt"]
        self.assertEqual([measured.texts[n] for n in harmonic_texts], [modelled.texts[n] for n in harmonic_texts])
        for got, want, f in zip(measured.harmonics, modelled.harmonics, harmonics):
            # The network's admittance from the closed form: the inductor and
            # the series RLC capacitor side by side.
            w = 2 * PI * f * 1e9
            y = 1 / complex(0, w * 3.3e-9) + 1 / series_capacitor_ohm(f)
            shunt_db = 20 * math.log10(abs(1 + Z0 * y / 2))
            series_db = 20 * math.log10(abs(1 + 1 / (y * 2 * Z0)))
            for member, value in (("value", want["value"]), ("shunt_insertion_loss_db", shunt_db),
                                  ("series_insertion_loss_db", series_db),
                                  ("capacitor_reactance_ohm", series_capacitor_ohm(f).imag)):
                with self.subTest(f=f, member=member):
                    self.assertAlmostEqual(got[member] / value, 1, delta=1e-9)
            self.assertEqual(got["type"], want["type"])
        self.assertEqual(info["points"], len(freqs))
        # The own resonance lies between the points at 5.0 and 5.7 GHz, where
        # the reactance is interpolated linearly.
        self.assertAlmostEqual(info["srf_ghz"] * 1e9 * 2 * PI * math.sqrt(ESL_NH * 1e-9 * CP_PF * 1e-12), 1,
                               delta=5e-3)

    def test_refusals_are_the_cli_messages(self):
        missing = os.path.join(SOURCE, "no such file.s2p")
        rows = [
            ("ESL that is no number", ["1.9", "3.3", "2.2"], {"esl": "abc"}, ["--esl", "abc"]),
            ("negative ESR", ["1.9", "3.3", "2.2"], {"esr": -1}, ["--esr=-1"]),
            ("SRF of 0", ["1.9", "3.3", "2.2"], {"srf_l": 0}, ["--srf-l", "0"]),
            ("ESL together with an SRF", ["1.9", "3.3", "2.2"], {"esl": 0.4, "srf_c": 5},
             ["--esl", "0.4", "--srf-c", "5"]),
            ("tolerance with parasitics", ["1.9", "3.3", "2.2"], {"esl": 0.4, "tolerance": 5},
             ["--esl", "0.4", "--tolerance", "5"]),
            ("a value beside its file", ["1.9", "3.3", "2.2"], {"cp_data": MEASURED}, ["--cp-data", MEASURED]),
            ("a file that is not there", ["1.9", "3.3", None], {"cp_data": missing}, ["--cp-data", missing]),
            ("a fixture that is not one", ["1.9", "3.3", None], {"cp_data": MEASURED, "fixture": "across"},
             ["--cp-data", MEASURED, "--fixture", "across"]),
            ("resistance together with a Q", ["1.9", "3.3", "2.2"], {"rs": 1, "ql": 40}, ["--rs", "1", "--ql", "40"]),
            ("a fixture without a file", ["1.9", "3.3", "2.2"], {"fixture": "shunt"}, ["--fixture", "shunt"]),
            ("Z0 of 0", ["1.9", "3.3", "2.2"], {"z0": 0}, ["--z0", "0"]),
        ]
        for name, texts, kwargs, options in rows:
            with self.subTest(name):
                _, stderr, status = run_calc("--json", *options, "--", *[t for t in texts if t is not None])
                self.assertNotEqual(status, 0)
                with self.assertRaises(ValueError) as caught:
                    veltrane.calculate(*texts, **kwargs)
                self.assertNotIsInstance(caught.exception, veltrane.InputError)
                self.assertEqual(str(caught.exception), cli_refusal(stderr))

    def test_to_skrf_refuses_the_real_network(self):
        with self.assertRaises(ValueError):
            veltrane.calculate(1.9, 3.3, 2.2, esl=0.4).to_skrf()


class PartInfoTest(unittest.TestCase):
    def test_as_the_cli_writes_it(self):
        for name, fixture in (("series-through", "series"), ("shunt-through", "shunt")):
            with self.subTest(name):
                expected, _, status = run_calc("--part-info", MEASURED, "--fixture", fixture, "--json")
                self.assertEqual(status, 0)
                self.assertEqual(veltrane.part_info(pathlib.Path(MEASURED), fixture=fixture), json.loads(expected))

    def test_files_the_cli_refuses(self):
        with tempfile.TemporaryDirectory() as folder:
            bad = os.path.join(folder, "bad.s1p")
            with open(bad, "w", encoding="ascii", newline="") as f:
                f.write("# GHz S RI R 50\n1 nan 0\n")
            wrong_name = os.path.join(folder, "part.txt")
            with open(wrong_name, "w", encoding="ascii", newline="") as f:
                f.write("# GHz S RI R 50\n1 0.5 0\n")
            for name, path in (("NaN in the data", bad), ("name without ports", wrong_name),
                               ("missing file", os.path.join(folder, "none.s2p"))):
                with self.subTest(name):
                    _, stderr, status = run_calc("--part-info", path, "--json")
                    self.assertNotEqual(status, 0)
                    with self.assertRaises(ValueError) as caught:
                        veltrane.part_info(path)
                    self.assertEqual(str(caught.exception), cli_refusal(stderr))


# (name, FREQ LP CP, samples, keyword arguments, veltrane-calc's options)
YIELD_ROWS = [
    ("uniform with a seed", ["1.9", "3.3", "2.2"], 2000, {"tolerance": 5, "seed": 7},
     ["--tolerance", "5", "--seed", "7"]),
    ("the default seed", ["1.9", "3.3", "2.2"], 500, {"tolerance": "2"}, ["--tolerance", "2"]),
    ("normal with windows", ["1.9", "3.3", "2.2"], "3000",
     {"tolerance": (2, 10), "distribution": "normal", "seed": 12345,
      "windows": ["2fo=1.5pF:1.8pF", "3fo=1.8:2.1pF"]},
     ["--tolerance-lp", "2", "--tolerance-cp", "10", "--distribution", "normal", "--seed", "12345",
      "--window", "2fo=1.5pF:1.8pF", "--window", "3fo=1.8:2.1pF"]),
    ("near resonance, one window", ["1.86", "3n3", "2p2"], 1000,
     {"tolerance": 5, "seed": 1, "windows": "fo=10nH:100"},
     ["--tolerance", "5", "--seed", "1", "--window", "fo=10nH:100"]),
]


class YieldTest(unittest.TestCase):
    def test_the_cli_yield_member(self):
        for name, texts, samples, kwargs, options in YIELD_ROWS:
            with self.subTest(name):
                expected, _, status = run_calc("--json", "--yield", str(samples), *options, "--", *texts)
                self.assertEqual(status, 0)
                member = json.loads(expected)["yield"]
                got = veltrane.board_yield(*texts, samples, **kwargs)
                self.assertEqual(got, member)
                # The same numbers to the bit: shortest round-trip texts both ways.
                self.assertEqual(json.dumps(got), json.dumps(member))

    def test_refusals_are_the_cli_messages(self):
        rows = [
            ("no boards", 0, {"tolerance": 5}, []),
            ("no tolerance", 100, {"tolerance": None}, []),
            ("unknown distribution", 100, {"tolerance": 5, "distribution": "flat"}, ["--distribution", "flat"]),
            ("seed beyond 2^53", 100, {"tolerance": 5, "seed": 2 ** 53 + 1}, ["--seed", str(2 ** 53 + 1)]),
            ("window of two kinds", 100, {"tolerance": 5, "windows": "2fo=1pF:2nH"}, ["--window", "2fo=1pF:2nH"]),
            ("window in the wrong unit", 100, {"tolerance": 5, "windows": "2fo=1nH:2nH"}, ["--window", "2fo=1nH:2nH"]),
        ]
        for name, samples, kwargs, options in rows:
            with self.subTest(name):
                tolerance = [] if kwargs["tolerance"] is None else ["--tolerance", str(kwargs["tolerance"])]
                _, stderr, status = run_calc("--json", "--yield", str(samples), *tolerance, *options,
                                             "1.9", "3.3", "2.2")
                self.assertNotEqual(status, 0)
                with self.assertRaises(ValueError) as caught:
                    veltrane.board_yield("1.9", "3.3", "2.2", samples, **kwargs)
                self.assertNotIsInstance(caught.exception, veltrane.InputError)
                self.assertEqual(str(caught.exception), cli_refusal(stderr))

    def test_calculations_that_stop(self):
        _, stderr, _ = run_calc("--json", "--yield", "10", "--tolerance", "5", "0", "3.3", "2.2")
        with self.assertRaises(ValueError) as caught:
            veltrane.board_yield(0, 3.3, 2.2, 10, tolerance=5)
        self.assertEqual(str(caught.exception), cli_refusal(stderr))
        with self.assertRaises(veltrane.InputError) as refused:
            veltrane.board_yield(1.9, "3.3 apples", 2.2, 10, tolerance=5)
        self.assertEqual(refused.exception.field, 1)


if __name__ == "__main__":
    unittest.main()
