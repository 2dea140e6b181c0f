#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Validates every line of veltrane-calc --json output files against the schema.

Usage: validate_json_lines.py SCHEMA FILE...

Each line must be one JSON object that the schema accepts, with the members in
the order veltrane-calc writes them and no Infinity or NaN: a calculation, or
with --design a design.
"""
import json
import sys

import jsonschema

DESIGN_ORDER = ["target", "series", "exact", "candidates", "error"]
CANDIDATE_ORDER = ["lp_nh", "cp_pf", "series", "resonance_ghz", "error_percent", "texts", "error"]
ORDER = ["fo_txt", "fo2_txt", "fo3_txt", "Fres_txt", "eff_txt", "LC_txt", "eff2_txt", "LC2_txt",
         "eff3_txt", "LC3_txt", "error", "inputs", "resonance_ghz", "zero_phase_ghz", "peak_ghz",
         "unloaded_q", "bandwidth_ghz", "loaded_q", "loaded_bandwidth_ghz"]


def refuse_constant(name):
    raise ValueError(f"{name} is not JSON")


def design_order_failures(where, obj):
    failures = []
    if [k for k in obj if k != "tolerance"] != DESIGN_ORDER:
        failures.append(f"{where}: members out of order: {list(obj)}")
    for i, c in enumerate(obj.get("candidates", [])):
        keys = [k for k in c if k not in ("resonance_range_ghz", "verdicts")]
        if keys != CANDIDATE_ORDER:
            failures.append(f"{where}: candidate {i}: members out of order: {list(c)}")
    return failures


def main(schema_path, paths):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    checked = 0
    failures = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                where = f"{path}:{number}"
                try:
                    obj = json.loads(line, parse_constant=refuse_constant)
                except ValueError as e:
                    failures.append(f"{where}: {e}")
                    continue
                for error in validator.iter_errors(obj):
                    failures.append(f"{where}: {error.json_path}: {error.message}")
                if "target" in obj:
                    failures += design_order_failures(where, obj)
                else:
                    keys = [k for k in obj
                            if k not in ("tolerance", "resonance_range_ghz", "z0_ohm", "parts", "harmonics", "yield")]
                    last = "yield" if "yield" in obj else "harmonics"  # the yield after the harmonics
                    if keys != ORDER or list(obj)[-1] != last or (last == "yield" and list(obj)[-2] != "harmonics"):
                        failures.append(f"{where}: members out of order: {list(obj)}")
                checked += 1
    if checked == 0:
        failures.append("no lines to check")
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{checked} lines checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
