# SPDX-License-Identifier: MIT
"""The Python module against veltrane-calc: the same inputs give the same JSON,
CSV and files, to the byte. VELTRANE_CALC names the veltrane-calc to run,
VELTRANE_SOURCE_DIR the source tree; the build's python/ is on PYTHONPATH."""

import csv
import io
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

import numpy

import veltrane

CALC = os.environ["VELTRANE_CALC"]
SOURCE = os.environ["VELTRANE_SOURCE_DIR"]
sys.path.insert(0, os.path.join(SOURCE, "tests"))
import lossy_network  # noqa: E402  (the closed form, beside the other tests)


# veltrane-calc runs without what the interpreter needed preloaded.
CALC_ENV = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}


def run_calc(*args):
    """veltrane-calc's standard output and exit status."""
    done = subprocess.run([CALC, *args], capture_output=True, check=False, env=CALC_ENV)
    return done.stdout.decode("utf-8"), done.returncode


def golden_rows():
    """The rows of the CLI's golden input, each as (name, three texts)."""
    path = os.path.join(SOURCE, "tests", "cli", "golden_input.tsv")
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    rows = []
    for number, line in enumerate(lines, start=1):
        if not line:
            continue
        fields = line.split("\t")
        fields += [""] * (3 - len(fields))
        rows.append((f"golden line {number}", fields[:3]))
    return rows


# Options beside the texts: (name, texts, keyword arguments, veltrane-calc's options).
OPTION_ROWS = [
    ("lossy parts", ["1.9", "3.3", "2.2"], {"ql": "40", "qc": 200}, ["--ql", "40", "--qc", "200"]),
    ("one tolerance", ["1.9", "3.3", "2.2"], {"tolerance": 5}, ["--tolerance", "5"]),
    ("two tolerances", ["1.9", "3.3", "2.2"], {"tolerance": (2, "10 %")},
     ["--tolerance-lp", "2", "--tolerance-cp", "10 %"]),
    ("decimal comma tolerance", ["1.9", "3.3", "2.2"], {"tolerance": "0,5"}, ["--tolerance", "0,5"]),
    ("one part exact", ["1.9", "3.3", "2.2"], {"tolerance": (None, 5)}, ["--tolerance-cp", "5"]),
    ("tolerance that flips", ["1.86", "3.3", "2.2"], {"tolerance": "5"}, ["--tolerance", "5"]),
    ("lossy with tolerance", ["1900MHz", "3n3", "2p2"], {"ql": 25.5, "tolerance": (1, 2)},
     ["--ql", "25.5", "--tolerance-lp", "1", "--tolerance-cp", "2"]),
    ("lossy at zero frequency", ["0", "3.3", "2.2"], {"qc": 100}, ["--qc", "100"]),
    ("refused part with losses", ["1.9", "3.3 apples", "2.2"], {"ql": 40}, ["--ql", "40"]),
]


class CalculateTest(unittest.TestCase):
    def check_row(self, texts, kwargs, options):
        expected, status = run_calc("--json", *options, "--", *texts)
        expected_line = expected.rstrip("\n")
        data = json.loads(expected_line)
        try:
            result = veltrane.calculate(*texts, **kwargs)
        except veltrane.InputError as error:
            # A field the reader refuses: the message, the field's index and
            # the texts produced before it are the CLI's.
            self.assertEqual(status, 1)
            self.assertEqual(error.message, data["error"])
            self.assertEqual(str(error), data["error"])
            read = [data["inputs"][k] is not None for k in ("freq_ghz", "lp_nh", "cp_pf")]
            self.assertEqual(error.field, read.index(False))
            self.assertEqual(error.result.json, expected_line)
            return
        self.assertEqual(result.json, expected_line)
        self.assertEqual(result.error, data["error"])
        self.assertEqual(status, 0 if data["error"] is None else 1)
        for name in veltrane.TEXT_NAMES:
            self.assertEqual(getattr(result, name), data[name])
        for member in ("inputs", "resonance_ghz", "harmonics", "zero_phase_ghz", "peak_ghz",
                       "unloaded_q", "bandwidth_ghz", "loaded_q", "loaded_bandwidth_ghz"):
            self.assertEqual(getattr(result, member), data[member], member)
        self.assertEqual(result.tolerance, data.get("tolerance"))
        self.assertEqual(result.resonance_range_ghz, data.get("resonance_range_ghz"))

    def test_golden_rows_as_the_cli_writes_them(self):
        rows = golden_rows()
        self.assertGreater(len(rows), 15)
        for name, texts in rows:
            with self.subTest(name, texts=texts):
                self.check_row(texts, {}, [])

    def test_options_as_the_cli_reads_them(self):
        for name, texts, kwargs, options in OPTION_ROWS:
            with self.subTest(name):
                self.check_row(texts, kwargs, options)

    def test_refusals_name_the_field(self):
        rows = [("frequency beyond range", ["1e999", "3.3", "2.2"], 0),
                ("unit of another field", ["1.9", "2.2pF", "2.2"], 1),
                ("capacitance not understood", ["1.9", "3.3", "2.2 pF pF"], 2)]
        for name, texts, field in rows:
            with self.subTest(name):
                with self.assertRaises(veltrane.InputError) as caught:
                    veltrane.calculate(*texts)
                self.assertEqual(caught.exception.field, field)
                self.assertEqual(caught.exception.field_name, veltrane.FIELD_NAMES[field])
                self.assertIsInstance(caught.exception, ValueError)
                self.check_row(texts, {}, [])

    def test_numbers_are_read_as_their_shortest_text(self):
        rows = [("tenths", (1.9, 3.3, 2.2), ["1.9", "3.3", "2.2"]),
                ("a sum that is not 0.3", (0.1 + 0.2, 3.3, 2.2), ["0.30000000000000004", "3.3", "2.2"]),
                ("whole numbers", (2, 10, 1), ["2", "10", "1"]),
                ("exponents", (1e-5, 1e16, 2.2e-3), ["1e-05", "1e+16", "0.0022"]),
                ("numpy numbers", (numpy.float64(1.9), numpy.int64(3), numpy.float32(2.5)), ["1.9", "3", "2.5"]),
                ("negative part", (1.9, -3.3, -2.2), ["1.9", "-3.3", "-2.2"])]
        for name, numbers, texts in rows:
            with self.subTest(name):
                self.assertEqual(veltrane.calculate(*numbers).json, veltrane.calculate(*texts).json)
                self.check_row(texts, {}, [])
        self.assertEqual(veltrane.calculate(0.1 + 0.2, 3.3, 2.2).inputs["freq_ghz"], 0.1 + 0.2)

    def test_values_that_are_no_number_are_refused(self):
        for value in (math.nan, math.inf, -math.inf):
            with self.subTest(value=value):
                with self.assertRaises(ValueError):
                    veltrane.calculate(1.9, value, 2.2)
        for value in (True, None, [1.9]):
            with self.subTest(value=value):
                with self.assertRaises(TypeError):
                    veltrane.calculate(value, 3.3, 2.2)

    def test_bytes_are_read_as_the_cli_reads_its_arguments(self):
        # A byte that is not UTF-8, as bytes and as sys.argv holds it.
        expected, status = run_calc("--json", "1.9", b"3.3\xb5H", "2.2")
        self.assertEqual(status, 1)
        for name, lp in [("bytes", b"3.3\xb5H"), ("escaped in a text", "3.3\udcb5H")]:
            with self.subTest(name):
                with self.assertRaises(veltrane.InputError) as caught:
                    veltrane.calculate("1.9", lp, "2.2")
                self.assertEqual(caught.exception.result.json, expected.rstrip("\n"))
                self.assertIn("0xB5", caught.exception.message)
        self.assertEqual(veltrane.calculate(b"1.9", bytearray(b"3n3"), "2.2").json,
                         veltrane.calculate("1.9", "3.3", "2.2").json)
        with self.assertRaises(veltrane.InputError):
            veltrane.calculate("1.9", "3.3\ud800", "2.2")

    def test_options_the_cli_refuses(self):
        rows = [("quality factor of 0", {"ql": 0}), ("quality factor as a word", {"qc": "high"}),
                ("tolerance of 100", {"tolerance": 100}), ("three tolerances", {"tolerance": (1, 2, 3)})]
        for name, kwargs in rows:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    veltrane.calculate(1.9, 3.3, 2.2, **kwargs)
                self.assertNotIsInstance(caught.exception, veltrane.InputError)

    def test_print_shows_the_cli_table(self):
        table, _ = run_calc("1.9", "3.3", "2.2")
        self.assertEqual(str(veltrane.calculate("1.9", "3.3", "2.2")) + "\n", table)
        with_tolerance, _ = run_calc("--tolerance", "5", "1.9", "3.3", "2.2")
        self.assertEqual(str(veltrane.calculate("1.9", "3.3", "2.2", tolerance=5)) + "\n", with_tolerance)
        stopped = veltrane.calculate("0", "3.3", "2.2")
        self.assertTrue(str(stopped).endswith("\nError: " + stopped.error))
        self.assertIn("eff2_txt='  1.67 pF'", repr(veltrane.calculate("1.9", "3.3", "2.2")))


def parse_csv(text):
    """The CLI's sweep CSV as columns: floats (NaN for an empty cell), types as texts."""
    rows = list(csv.reader(io.StringIO(text)))
    header, body = rows[0], rows[1:]
    columns = {}
    for i, name in enumerate(header):
        cells = [row[i] for row in body]
        if name == "type":
            columns[name] = cells
        else:
            columns[name] = [float(c) if c else math.nan for c in cells]
    return header, columns


class SweepTest(unittest.TestCase):
    ROWS = [
        ("lossless", ("3.3", "2.2", "1", "3", 41), {}, ["1:3:41"]),
        ("through the resonance", ("3.3", "2.2", 1.867892286594625, 1.867892286594625, 1), {},
         ["1.867892286594625:1.867892286594625:1"]),
        ("lossy in MHz", ("3n3", "2p2", "900MHz", "5GHz", 25), {"ql": 40, "qc": "150"},
         ["900MHz:5GHz:25", "--ql", "40", "--qc", "150"]),
        ("short", ("0", "2.2", 0.5, 2, 7), {}, ["0.5:2:7"]),
        ("opposite signs", ("-3.3", "2.2", 1, 2, 3), {}, ["1:2:3"]),
    ]

    def test_columns_are_the_csv(self):
        for name, args, kwargs, options in self.ROWS:
            with self.subTest(name):
                expected, status = run_calc("--sweep", options[0], *options[1:], "--", args[0], args[1])
                swept = veltrane.sweep(*args, **kwargs)
                self.assertEqual(swept.csv, expected)
                self.assertEqual(swept.failure is None, status == 0)
                header, columns = parse_csv(expected)
                self.assertEqual(tuple(header), veltrane.Sweep.COLUMNS)
                self.assertEqual(len(swept), len(columns["freq_ghz"]))
                for column in header:
                    got = getattr(swept, column)
                    self.assertIsInstance(got, numpy.ndarray)
                    if column == "type":
                        self.assertEqual(list(got), columns[column])
                    else:
                        self.assertEqual(got.dtype, numpy.float64)
                        numpy.testing.assert_array_equal(got, numpy.array(columns[column]))

    def test_resonance_is_reported(self):
        swept = veltrane.sweep(3.3, 2.2, 1.867892286594625, 1.867892286594625, 1)
        self.assertIn("resonance", swept.failure)
        self.assertTrue(math.isnan(swept.susceptance_ms[0]))
        self.assertEqual(swept.type[0], "")

    def test_invalid_sweeps(self):
        for name, args in [("falling", (3.3, 2.2, 3, 1, 5)), ("one point of two", (3.3, 2.2, 1, 3, 1)),
                           ("zero start", (3.3, 2.2, 0, 3, 5)), ("colon", (3.3, 2.2, "1:2", 3, 5))]:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    veltrane.sweep(*args)
        with self.assertRaises(veltrane.InputError) as caught:
            veltrane.sweep("3.3", "2.2 nH", 1, 3, 5)
        self.assertEqual(caught.exception.field, 2)


class DesignTest(unittest.TestCase):
    ROWS = [
        ("capacitor for a resonance", ("fres=2.4GHz", "2.4", "3.3", None), {}, ["2.4", "3.3", "?"]),
        ("both parts in E12", ("2fo=1.5pF", "1.9", "?", "?"), {"series": "E12"},
         ["--series", "E12", "1.9", "?", "?"]),
        ("inductor with tolerance", ("fo=12nH", 1.9, None, 2.2), {"tolerance": 5},
         ["--tolerance", "5", "1.9", "?", "2.2"]),
        ("unreachable", ("fres=1", "1.9", "100", "?"), {}, ["1.9", "100", "?"]),
        ("frequency not read", ("fres=2.4", "2.4 apples", "3.3", "?"), {}, ["2.4 apples", "3.3", "?"]),
    ]

    def test_design_is_the_cli_object(self):
        for name, args, kwargs, texts in self.ROWS:
            with self.subTest(name):
                expected, status = run_calc("--design", args[0], "--json", *texts)
                got = veltrane.design(*args, **kwargs)
                self.assertEqual(got, json.loads(expected))
                self.assertEqual(got["error"] is None, status == 0)

    def test_usage_errors(self):
        for name, args in [("bare number", ("2.4", 2.4, 3.3, None)),
                           ("nothing to find", ("fres=2.4", 2.4, 3.3, 2.2))]:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    veltrane.design(*args)
        with self.assertRaises(ValueError):
            veltrane.design("fres=2.4", 2.4, 3.3, None, series="E7")


class ExportsTest(unittest.TestCase):
    def cli_file(self, option, name, *args):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, name)
            _, status = run_calc(option, path, *args)
            self.assertEqual(status, 0)
            with open(path, "rb") as f:
                return f.read()

    def test_files_are_the_cli_bytes(self):
        rows = [
            ("one-port", lambda: veltrane.touchstone(1.9, 3.3, 2.2), ("--touchstone", "a.s1p", "1.9", "3.3", "2.2")),
            ("two-port lossy on a grid",
             lambda: veltrane.touchstone(None, "3n3", 2.2, ports=2, z0=75, start="1GHz", stop=4, points=9, ql=30),
             ("--touchstone", "a.s2p", "--z0", "75", "--sweep", "1GHz:4:9", "--ql", "30", "3n3", "2.2")),
            ("subcircuit", lambda: veltrane.spice(None, 3.3, 2.2), ("--spice", "a.cir", "3.3", "2.2")),
            ("lossy subcircuit", lambda: veltrane.spice(1.9, 3.3, 2.2, ql=40, qc=200),
             ("--spice", "a.cir", "--ql", "40", "--qc", "200", "1.9", "3.3", "2.2")),
            ("reactance chart", lambda: veltrane.reactance_chart_svg(1.9, 3.3, 2.2, tolerance=5),
             ("--chart", "a.svg", "--tolerance", "5", "1.9", "3.3", "2.2")),
            ("Smith chart", lambda: veltrane.smith_chart_svg("1.9", "3.3", "2.2", z0=75, qc=80),
             ("--smith", "a.svg", "--z0", "75", "--qc", "80", "1.9", "3.3", "2.2")),
            ("Smith chart on a grid", lambda: veltrane.smith_chart_svg(1.9, 3.3, 2.2, start=1, stop=3, points=11),
             ("--smith", "a.svg", "--sweep", "1:3:11", "1.9", "3.3", "2.2")),
        ]
        for name, make, args in rows:
            with self.subTest(name):
                self.assertEqual(make().encode("utf-8"), self.cli_file(*args[:2], *args[2:]))

    def test_refused_exports(self):
        with self.assertRaises(veltrane.ExportError) as caught:
            veltrane.touchstone(0, 3.3, 2.2)
        self.assertIn("FREQ/10", str(caught.exception))
        with self.assertRaises(veltrane.ExportError):
            veltrane.spice(None, -3.3, 2.2)
        with self.assertRaises(veltrane.ExportError):
            veltrane.reactance_chart_svg(0, 3.3, 2.2)
        with self.assertRaises(veltrane.InputError):
            veltrane.touchstone(1.9, "3.3 pF", 2.2)
        with self.assertRaises(ValueError):
            veltrane.touchstone(1.9, 3.3, 2.2, ports=3)


class SkrfTest(unittest.TestCase):
    def cli_network(self, *args):
        import skrf  # imported after veltrane's to_skrf set numpy's alias

        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "lc.s1p")
            _, status = run_calc("--touchstone", path, *args)
            self.assertEqual(status, 0)
            return skrf.Network(path)

    def test_network_is_the_cli_s1p(self):
        rows = [("lossless", ("1.9", "3.3", "2.2"), {}, {}, []),
                ("lossy at 75 ohm", ("1.9", "3.3", "2.2"), {"ql": 40, "qc": 200}, {"z0": 75},
                 ["--ql", "40", "--qc", "200", "--z0", "75"]),
                ("on a grid", ("2.4", "10", "1"), {}, {"start": 1, "stop": 3, "points": 5},
                 ["--sweep", "1:3:5"])]
        for name, texts, kwargs, skrf_kwargs, options in rows:
            with self.subTest(name):
                network = veltrane.calculate(*texts, **kwargs).to_skrf(**skrf_kwargs)
                expected = self.cli_network(*options, *texts)
                numpy.testing.assert_array_equal(network.f, expected.f)
                numpy.testing.assert_array_equal(network.s, expected.s)
                numpy.testing.assert_array_equal(network.z0, expected.z0)

    def test_impedance_is_the_closed_form(self):
        network = veltrane.calculate(1.9, 3.3, 2.2, ql=40, qc=200).to_skrf()
        f_ghz = network.f / 1e9
        closed = numpy.array([1 / lossy_network.admittance(f, 3.3, 2.2, 40, 200) for f in f_ghz])
        numpy.testing.assert_allclose(network.z[:, 0, 0], closed, rtol=1e-9)

    def test_without_scikit_rf_the_error_names_the_package(self):
        saved = sys.modules.get("skrf")
        sys.modules["skrf"] = None  # what a missing module looks like to import
        try:
            with self.assertRaises(ImportError) as caught:
                veltrane.calculate(1.9, 3.3, 2.2).to_skrf()
        finally:
            if saved is None:
                del sys.modules["skrf"]
            else:
                sys.modules["skrf"] = saved
        self.assertIn("python3-scikit-rf", str(caught.exception))


if __name__ == "__main__":
    unittest.main()
