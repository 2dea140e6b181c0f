#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Where the page's thread spends a Calculate click and a tolerance key.

  /usr/bin/python3 bench/web/page_trace.py [build/web/site] [--changes N]

Records Chromium's timeline (the DevTools protocol's Tracing domain) over N
Calculate clicks with a changed frequency, then N keys typed into the Lp
tolerance field, each given time to paint and settle. Prints, per kind, the
median milliseconds of each kind of work on the page's main thread from the
event to the next event: script (FunctionCall, nested in EventDispatch and
TimerFire), the SVG parser (ParseHTML), style (UpdateLayoutTree), Layout,
PrePaint, Paint, Layerize, Commit. The tasks after the paint (the links'
files, the yield) are in the same window, after the frame. Nested kinds
count in each of their parents, so the column does not add up.
"""
import argparse
import collections
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/web"))
from devtools import Browser, SiteServer  # noqa: E402
from page_bench import CENTRE, DIGITS, FREQUENCIES, open_initial_page  # noqa: E402

SETTLED = "new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => setTimeout(resolve, 30), 0)))"
CATEGORIES = ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8.execute"]
WINDOW_US = 25_000  # what follows an event, at most


def record(browser, origin, changes):
    open_initial_page(browser, origin)
    calc = browser.evaluate(CENTRE % "calc")
    browser.click(*calc)  # the first calculation fills the charts once
    browser.evaluate(SETTLED)
    browser.call("Tracing.start", traceConfig={"includedCategories": CATEGORIES},
                 transferMode="ReportEvents")
    for i in range(changes):
        browser.evaluate("document.getElementById('freq_txt').value = '%s'" % FREQUENCIES[i % len(FREQUENCIES)])
        browser.click(*calc)
        browser.evaluate(SETTLED)
    browser.click(*browser.evaluate(CENTRE % "tol_lp"))
    for i in range(changes):
        browser.press("a", code="KeyA", key_code=65, modifiers=2, commands=["selectAll"])
        browser.call("Input.insertText", text=DIGITS[i % len(DIGITS)])
        browser.evaluate(SETTLED)
    browser.call("Tracing.end")
    events = []
    while True:
        message = browser._receive()
        if message.get("method") == "Tracing.dataCollected":
            events += message["params"]["value"]
        elif message.get("method") == "Tracing.tracingComplete":
            return events


def summarise(events, kind):
    """Median ms of each kind of work from each `kind` event to the next event."""
    dispatches = collections.Counter((e["pid"], e["tid"]) for e in events if e.get("name") == "EventDispatch")
    main = dispatches.most_common(1)[0][0]
    work = sorted((e for e in events if (e["pid"], e["tid"]) == main and e.get("ph") == "X"),
                  key=lambda e: e["ts"])
    starts = [e["ts"] for e in work if e["name"] == "EventDispatch"
              and e.get("args", {}).get("data", {}).get("type") in ("click", "input")]
    mine = [e["ts"] for e in work if e["name"] == "EventDispatch"
            and e.get("args", {}).get("data", {}).get("type") == kind]
    per_name = collections.defaultdict(list)
    for start in mine:
        later = [s for s in starts if s > start]
        end = min([start + WINDOW_US] + later[:1])
        spent = collections.Counter()
        for e in work:
            if start <= e["ts"] < end:
                spent[e["name"]] += e.get("dur", 0) / 1000
        for name, ms in spent.items():
            per_name[name].append(ms)
    medians = {name: statistics.median(ms + [0] * (len(mine) - len(ms))) for name, ms in per_name.items()}
    return len(mine), sorted(((ms, name) for name, ms in medians.items() if ms >= 0.02), reverse=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("site", nargs="?", default=os.path.join(here, "../../build/web/site"))
    parser.add_argument("--changes", type=int, default=20)
    args = parser.parse_args()
    server = SiteServer(args.site)
    browser = Browser()
    try:
        for domain in ("Page", "Runtime"):
            browser.call(f"{domain}.enable")
        events = record(browser, server.origin, args.changes)
    finally:
        browser.close()
        server.close()
    for kind, what in (("click", "Calculate click"), ("input", "tolerance key")):
        count, rows = summarise(events, kind)
        print(f"{what}: median ms on the page's thread over {count} events")
        for ms, name in rows:
            print(f"  {ms:8.2f}  {name}")
    return 0


sys.exit(main())
