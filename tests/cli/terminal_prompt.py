#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""With standard input a terminal, veltrane-calc says in one line what it expects.

Usage: terminal_prompt.py EXE

Runs EXE with a pseudo-terminal as standard input, types one line and
Ctrl-D, and checks the one line on standard error and the one result on
standard output. With standard input not a terminal nothing is said (the
other tests check that standard error stays empty).
"""
import os
import subprocess
import sys


def main(exe):
    controller, terminal = os.openpty()
    process = subprocess.Popen([exe], stdin=terminal, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    os.close(terminal)
    os.write(controller, b"1.9\t3.3\t2.2\n\x04")
    out, err = process.communicate(timeout=20)
    os.close(controller)
    expected_err = b"veltrane-calc: reading lines of FREQ LP CP separated by tabs; end with Ctrl-D\n"
    problems = []
    if err != expected_err:
        problems.append(f"standard error was {err!r}")
    if not out.startswith(b"  1.90\t  3.80\t  5.70\t  1.87\t") or out.count(b"\n") != 1:
        problems.append(f"standard output was {out!r}")
    if process.returncode != 0:
        problems.append(f"exit status {process.returncode}")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
