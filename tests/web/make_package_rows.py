#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes package_rows.json: what the native veltrane-calc gives for each call
# of the npm package's API, for the test of the installed package.
#   make_package_rows.py build/gcc/cli/veltrane-calc > tests/web/package_rows.json
# Each row names the call, its arguments and options as JavaScript gives them,
# and veltrane-calc's arguments for the same request.
import json
import os
import subprocess
import sys
import tempfile

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# name, [freq, lp, cp], options, veltrane-calc's options
CALCULATE = [
    ("lossless", ["1.9", "3.3", "2.2"], {}, []),
    ("numbers as their shortest text", [1.9, 3.3, 2.2], {}, []),
    ("a sum that is not 0.3", [0.30000000000000004, 3.3, 2.2], {}, []),
    ("exponents", [1e-05, 1e16, 0.0022], {}, []),
    ("whole numbers", [2, 10, 1], {}, []),
    ("units", ["1900MHz", "3n3", "2p2"], {}, []),
    ("lossy parts", ["1.9", "3.3", "2.2"], {"ql": "40", "qc": 200}, ["--ql", "40", "--qc", "200"]),
    ("one tolerance", ["1.9", "3.3", "2.2"], {"tolerance": 5}, ["--tolerance", "5"]),
    ("two tolerances", ["1.9", "3.3", "2.2"], {"tolerance": [2, "10 %"]},
     ["--tolerance-lp", "2", "--tolerance-cp", "10 %"]),
    ("decimal comma tolerance", ["1.9", "3.3", "2.2"], {"tolerance": "0,5"}, ["--tolerance", "0,5"]),
    ("one part exact", ["1.9", "3.3", "2.2"], {"tolerance": [None, 5]}, ["--tolerance-cp", "5"]),
    ("tolerance that flips", ["1.86", "3.3", "2.2"], {"tolerance": "5"}, ["--tolerance", "5"]),
    ("lossy with tolerance", ["1900MHz", "3n3", "2p2"], {"ql": 25.5, "tolerance": [1, 2]},
     ["--ql", "25.5", "--tolerance-lp", "1", "--tolerance-cp", "2"]),
    ("lossy at zero frequency", ["0", "3.3", "2.2"], {"qc": 100}, ["--qc", "100"]),
    ("stops at zero frequency", [0, 3.3, 2.2], {}, []),
    ("resonance at a harmonic", ["1.867892286594625", "3.3", "2.2"], {}, []),
    ("opposite signs", ["1.9", "-3.3", "2.2"], {}, []),
    ("refused: frequency beyond range", ["1e999", "3.3", "2.2"], {}, []),
    ("refused: unit of another field", ["1.9", "2.2pF", "2.2"], {}, []),
    ("refused: capacitance not understood", ["1.9", "3.3", "2.2 pF pF"], {}, []),
    ("refused: grouped digits", ["1,900MHz", "3.3", "2.2"], {}, []),
    ("refused: part with losses", ["1.9", "3.3 apples", "2.2"], {"ql": 40}, ["--ql", "40"]),
    # Bytes as veltrane-calc reads its arguments: {"bytes": [...]} is a Uint8Array.
    ("refused: a byte that is not UTF-8", ["1.9", {"bytes": list(b"3.3\xb5H")}, "2.2"], {}, []),
    ("refused: a lone surrogate's bytes", ["1.9", {"bytes": list("3.3\ud800x".encode("utf-8", "surrogatepass"))},
                                            "2.2"], {}, []),
    ("bytes that are UTF-8", [{"bytes": list(b"1.9")}, {"bytes": list("3.3 \u00b5H".encode())}, "2.2"], {}, []),
]

# name, [lp, cp, start, stop, points], options, veltrane-calc's options after --sweep
SWEEP = [
    ("lossless", ["3.3", "2.2", "1", "3", 41], {}, ["1:3:41"]),
    ("through the resonance", ["3.3", "2.2", 1.867892286594625, 1.867892286594625, 1], {},
     ["1.867892286594625:1.867892286594625:1"]),
    ("lossy in MHz", ["3n3", "2p2", "900MHz", "5GHz", 25], {"ql": 40, "qc": "150"},
     ["900MHz:5GHz:25", "--ql", "40", "--qc", "150"]),
    ("opposite signs", ["-3.3", "2.2", 1, 2, 3], {}, ["1:2:3"]),
]

# name, [target, freq, lp, cp], options, veltrane-calc's options and texts
DESIGN = [
    ("capacitor for a resonance", ["fres=2.4GHz", "2.4", "3.3", None], {}, ["2.4", "3.3", "?"]),
    ("both parts in E12", ["2fo=1.5pF", "1.9", "?", "?"], {"series": "E12"},
     ["--series", "E12", "1.9", "?", "?"]),
    ("inductor with tolerance", ["fo=12nH", 1.9, None, 2.2], {"tolerance": 5},
     ["--tolerance", "5", "1.9", "?", "2.2"]),
    ("unreachable", ["fres=1", "1.9", "100", "?"], {}, ["1.9", "100", "?"]),
    ("frequency not read", ["fres=2.4", "2.4 apples", "3.3", "?"], {}, ["2.4 apples", "3.3", "?"]),
]

# name, [freq, lp, cp, samples], options, veltrane-calc's options before the texts
YIELD = [
    ("uniform within 5 %", ["1.9", "3.3", "2.2", 100000], {"tolerance": 5},
     ["--yield", "100000", "--tolerance", "5"]),
    ("normal with a seed and a window", [1.9, 3.3, 2.2, "20000"],
     {"tolerance": [2, "10 %"], "distribution": "normal", "seed": 7, "window": "2fo=1.5pF:1.8pF"},
     ["--yield", "20000", "--tolerance-lp", "2", "--tolerance-cp", "10 %", "--distribution", "normal",
      "--seed", "7", "--window", "2fo=1.5pF:1.8pF"]),
    ("inductive with two windows", ["1.0", "3.3", "2.2", 5000],
     {"tolerance": [None, 5], "window": ["fo=5nH:9nH", "3fo=1pF:2pF"]},
     ["--yield", "5000", "--tolerance-cp", "5", "--window", "fo=5nH:9nH", "--window", "3fo=1pF:2pF"]),
    ("one exact part near resonance", ["1.86", "3.3", "2.2", 1000], {"tolerance": [1, None], "seed": "0"},
     ["--yield", "1000", "--tolerance-lp", "1", "--seed", "0"]),
]

# name, function, [freq, lp, cp], options, veltrane-calc's option for the file, its name, the rest
FILES = [
    ("one-port", "touchstone", [1.9, 3.3, 2.2], {}, ["--touchstone", "a.s1p", "1.9", "3.3", "2.2"]),
    ("two-port lossy on a grid", "touchstone", [None, "3n3", 2.2],
     {"ports": 2, "z0": 75, "start": "1GHz", "stop": 4, "points": 9, "ql": 30},
     ["--touchstone", "a.s2p", "--z0", "75", "--sweep", "1GHz:4:9", "--ql", "30", "3n3", "2.2"]),
    ("subcircuit", "spice", [None, 3.3, 2.2], {}, ["--spice", "a.cir", "3.3", "2.2"]),
    ("lossy subcircuit", "spice", [1.9, 3.3, 2.2], {"ql": 40, "qc": 200},
     ["--spice", "a.cir", "--ql", "40", "--qc", "200", "1.9", "3.3", "2.2"]),
    ("reactance chart", "reactanceChartSvg", [1.9, 3.3, 2.2], {"tolerance": 5},
     ["--chart", "a.svg", "--tolerance", "5", "1.9", "3.3", "2.2"]),
    ("Smith chart", "smithChartSvg", ["1.9", "3.3", "2.2"], {"z0": 75, "qc": 80},
     ["--smith", "a.svg", "--z0", "75", "--qc", "80", "1.9", "3.3", "2.2"]),
    ("Smith chart on a grid", "smithChartSvg", [1.9, 3.3, 2.2], {"start": 1, "stop": 3, "points": 11},
     ["--smith", "a.svg", "--sweep", "1:3:11", "1.9", "3.3", "2.2"]),
]


def run(calc, *args):
    done = subprocess.run([calc, *args], capture_output=True, check=False)
    return done.stdout.decode("utf-8"), done.returncode


def text(value):
    """The text the package gives the reader for a value of these rows."""
    if isinstance(value, dict):
        return bytes(value["bytes"])
    return value if isinstance(value, str) else repr(value)


def golden_rows():
    with open(os.path.join(SOURCE, "tests", "cli", "golden_input.tsv"), encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, start=1):
        if line:
            fields = (line.split("\t") + ["", ""])[:3]
            yield (f"golden line {number}", fields, {}, [])


def file_of(calc, args):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, args[1])
        _, status = run(calc, args[0], path, *args[2:])
        assert status == 0, args
        with open(path, encoding="utf-8", newline="") as f:
            return f.read()


def main():
    calc = sys.argv[1]
    out = {"calculate": [], "sweep": [], "design": [], "yield": [], "files": []}
    for name, args, options, cli in [*CALCULATE, *golden_rows()]:
        # The CLI gets the texts as the package writes the numbers (the
        # package's own rows check that it writes them so).
        line, status = run(calc, "--json", *cli, "--", *[text(a) for a in args])
        out["calculate"].append({"name": name, "args": args, "options": options,
                                 "line": line.rstrip("\n"), "status": status})
    for name, args, options, cli in SWEEP:
        csv, status = run(calc, "--sweep", cli[0], *cli[1:], "--", args[0], args[1])
        out["sweep"].append({"name": name, "args": args, "options": options, "csv": csv, "status": status})
    for name, args, options, cli in DESIGN:
        line, status = run(calc, "--design", args[0], "--json", *cli)
        out["design"].append({"name": name, "args": args, "options": options,
                              "object": json.loads(line), "status": status})
    for name, args, options, cli in YIELD:
        line, status = run(calc, "--json", *cli, "--", *[text(a) for a in args[:3]])
        assert status == 0, (name, line)
        out["yield"].append({"name": name, "args": args, "options": options, "yield": json.loads(line)["yield"]})
    for name, function, args, options, cli in FILES:
        out["files"].append({"name": name, "function": function, "args": args, "options": options,
                             "file": file_of(calc, cli)})
    json.dump(out, sys.stdout, indent=1, ensure_ascii=False)
    sys.stdout.write("\n")


main()
