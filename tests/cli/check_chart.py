#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that each FILE is a self-contained SVG 1.1 chart as veltrane-calc writes it.

Usage: check_chart.py FILE...

Parsed as XML: an <svg> root of version 1.1 and about 720x405, a non-empty
<title> and <desc> first, no scripts, images, foreign objects, event handlers
or references outside the document, three harmonic markers with a label each,
the resonance label, and both region names.
"""
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
BANNED = {"script", "image", "foreignObject", "iframe", "use", "a", "style"}


def check(path):
    problems = []
    root = ET.parse(path).getroot()
    if root.tag != SVG + "svg" or root.get("version") != "1.1":
        problems.append("not an SVG 1.1 root")
    if (float(root.get("width")), float(root.get("height"))) != (720, 405):
        problems.append("not 720x405")
    children = list(root)
    if [c.tag for c in children[:2]] != [SVG + "title", SVG + "desc"]:
        problems.append("title and desc are not first")
    elif not children[0].text or not children[1].text:
        problems.append("empty title or desc")
    texts = []
    circles = 0
    for element in root.iter():
        name = element.tag.replace(SVG, "")
        if name in BANNED:
            problems.append(f"<{name}> element")
        for attribute, value in element.attrib.items():
            if attribute.startswith("on") or "href" in attribute:
                problems.append(f"attribute {attribute}")
            if "url(" in value and not value.startswith("url(#"):
                problems.append(f"outside reference {value}")
        if name == "text":
            texts.append(element.text or "")
        if name == "circle":
            circles += 1
    if circles != 3:
        problems.append(f"{circles} markers, expected 3")
    for prefix in ("Fo ", "2 Fo ", "3 Fo ", "Fres "):
        if not any(t.startswith(prefix) for t in texts):
            problems.append(f"no label starting with '{prefix}'")
    for region in ("inductive (Ind)", "capacitive (Cap)"):
        if region not in texts:
            problems.append(f"no region named '{region}'")
    return [f"{path}: {p}" for p in problems]


def main(paths):
    problems = [p for path in paths for p in check(path)]
    for p in problems:
        print(p, file=sys.stderr)
    print(f"{len(paths)} charts checked, {len(problems)} problems")
    return 1 if problems or not paths else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
