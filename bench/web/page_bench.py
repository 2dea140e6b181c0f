#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Size, time to interactive and latency of the web page.

  /usr/bin/python3 bench/web/page_bench.py [build/web/site] [--runs N] [--changes N]
                                           [--report-only]

Size: every file the page loads, raw and gzip-compressed (level 9). Time to
interactive: from navigation to the moment the calculator answers clicks (the
module compiled and bound), in headless Chromium from a server on 127.0.0.1,
with the cache off and past the service worker (a first visit), over N fresh
loads; then the same from the worker's cache (a later visit, offline too).
Latency, over N changes of each kind: from a click on Calculate (a changed
frequency) to the results and charts painted, and from a key typed into the
Lp tolerance field to the charts painted. The clock starts at the input event's
time stamp (when the browser made the event) and stops in a task queued from
the first animation frame after it, which runs once that frame's style,
layout and paint are done. Then, one key at a time, from the key to the yield
of its boards painted (made in the page's worker, shown when it comes: no
goal), and the module's call that makes that yield (the initial network,
±5 % parts) timed by itself. Exits 1 when over the size or load budget (never
for the latency, nor with --report-only).
"""
import argparse
import gzip
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/web"))
from devtools import Browser, SiteServer  # noqa: E402

SIZE_BUDGET = 150_000  # bytes, gzip-compressed
TIME_BUDGET = 100  # ms
FRAME_MS = 1000 / 60  # the latency goal: one frame at 60 Hz

CONTROLLED = """new Promise((resolve) => {
  const check = () => navigator.serviceWorker.controller ? resolve(true) : setTimeout(check, 5);
  check();
})"""
READY = """new Promise((resolve) => {
  const check = () => document.documentElement.dataset.ready
      ? resolve(performance.getEntriesByName('veltrane-ready')[0].startTime)
      : setTimeout(check, 1);
  check();
})"""

# Records, for each `kind` event on the element, the time from the event to
# the frame after it painted, and how much of it the page's own handlers took
# (a listener added after the page's runs after them).
WATCH = """(() => {
  window.latency = [];
  const watch = (id, kind) => {
    const element = document.getElementById(id);
    let handled = 0;
    element.addEventListener(kind, (event) => {
      const start = event.timeStamp;
      requestAnimationFrame(() => {
        const after = new MessageChannel();
        after.port1.onmessage = () => window.latency.push(
          {kind, painted: performance.now() - start, handlers: handled - start});
        after.port2.postMessage(null);
      });
    }, {capture: true});
    element.addEventListener(kind, () => { handled = performance.now(); });
  };
  watch('calc', 'click');
  watch('tol_lp', 'input');
  // The yield, drawn when the worker's answer for the last key comes.
  window.yields = [];
  let typed = 0;
  document.getElementById('tol_lp').addEventListener('input', (event) => { typed = event.timeStamp; },
                                                     {capture: true});
  new MutationObserver(() => {
    const start = typed;
    requestAnimationFrame(() => {
      const after = new MessageChannel();
      after.port1.onmessage = () => window.yields.push(performance.now() - start);
      after.port2.postMessage(null);
    });
  }).observe(document.getElementById('yield_harmonics'), {childList: true});
  return true;
})()"""
CENTRE = """(() => {
  const r = document.getElementById('%s').getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
})()"""
# The worker's call for the yield, timed on the page's thread: ms per call.
YIELD_CALL = """(async () => {
  const { binding } = await import('./index.js');
  const calculated = binding.calculateReal(['1.9', '3.3', '2.2', '5', '5', '', ''], [], [null, null]);
  const times = [];
  for (let i = 0; i < %d; i++) {
    const start = performance.now();
    binding.yieldShown(calculated, '5', '5');
    times.push(performance.now() - start);
  }
  return times;
})()"""
FREQUENCIES = ("1.7", "2.3", "1.9", "0.8")
DIGITS = ("7", "3", "9", "5")


def open_initial_page(browser, origin):
    """The page loaded and ready, with the initial network and Lp ±5 % typed in."""
    browser.navigate(origin + "/")
    browser.evaluate(READY)
    browser.evaluate("""(() => {
      for (const [id, text] of [['freq_txt', '1.9'], ['Lp_txt', '3.3'], ['Cp_txt', '2.2'],
                                ['tol_lp', '5']]) document.getElementById(id).value = text;
    })()""")


def measure_latency(browser, origin, changes):
    """Lists of (painted, handlers) in ms for Calculate clicks and tolerance keys."""
    open_initial_page(browser, origin)
    browser.evaluate(WATCH)
    calc = browser.evaluate(CENTRE % "calc")
    browser.click(*calc)  # the first calculation: the page fills its charts once
    count = 1

    def wait_for(n):
        browser.evaluate("""new Promise((resolve) => {
          const check = () => window.latency.length >= %d ? resolve(true) : setTimeout(check, 1);
          check();
        })""" % n)

    wait_for(count)
    for i in range(changes):
        browser.evaluate("document.getElementById('freq_txt').value = '%s'"
                         % FREQUENCIES[i % len(FREQUENCIES)])
        browser.click(*calc)
        count += 1
        wait_for(count)
    tolerance = browser.evaluate(CENTRE % "tol_lp")
    browser.click(*tolerance)
    for i in range(changes):
        browser.press("a", code="KeyA", key_code=65, modifiers=2, commands=["selectAll"])
        browser.call("Input.insertText", text=DIGITS[i % len(DIGITS)])
        count += 1
        wait_for(count)
    entries = browser.evaluate("window.latency")[1:]
    pick = lambda kind: [(e["painted"], e["handlers"]) for e in entries if e["kind"] == kind]
    browser.evaluate("""new Promise((resolve) => setTimeout(() => {
      window.yields = [];
      resolve(true);
    }, 500))""")
    for i in range(changes):
        browser.press("a", code="KeyA", key_code=65, modifiers=2, commands=["selectAll"])
        browser.call("Input.insertText", text=DIGITS[(i + 1) % len(DIGITS)])
        browser.evaluate("""new Promise((resolve) => {
          const check = () => window.yields.length >= %d ? resolve(true) : setTimeout(check, 1);
          check();
        })""" % (i + 1))
    return pick("click"), pick("input"), browser.evaluate("window.yields")


def report_latency(what, figures):
    painted = [p for p, _ in figures]
    handlers = [h for _, h in figures]
    verdict = ("within" if max(painted) < FRAME_MS
               else "median within" if statistics.median(painted) < FRAME_MS else "OVER")
    print(f"{what:<38}{len(painted):>5}{statistics.median(painted):>9.2f}{max(painted):>9.2f}"
          f"{statistics.median(handlers):>11.2f}{FRAME_MS:>8.1f}   {verdict}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("site", nargs="?", default=os.path.join(here, "../../build/web/site"))
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--changes", type=int, default=50)
    parser.add_argument("--report-only", action="store_true",
                        help="exit 0 whatever the figures (for a test run's short benchmark)")
    args = parser.parse_args()

    server = SiteServer(args.site)
    browser = Browser()
    try:
        for domain in ("Page", "Runtime", "Network"):
            browser.call(f"{domain}.enable")
        browser.call("Network.setCacheDisabled", cacheDisabled=True)

        def time_loads():
            times = []
            for _ in range(args.runs + 1):
                server.paths.clear()
                browser.navigate(server.origin + "/")
                times.append(browser.evaluate(READY))
            return times[1:]  # the first load also starts the browser's own machinery

        browser.call("Network.setBypassServiceWorker", bypass=True)
        times = time_loads()
        loaded = sorted(set(server.paths))
        browser.call("Network.setBypassServiceWorker", bypass=False)
        browser.navigate(server.origin + "/")
        browser.evaluate(CONTROLLED)
        cached = time_loads()
        clicks, keys, yields = measure_latency(browser, server.origin, args.changes)
        calls = browser.evaluate(YIELD_CALL % (args.runs + 1))[1:]  # the first also compiles
    finally:
        browser.close()
        server.close()

    # Every file of the site counts, the icon too, which a headless browser
    # does not ask for.
    requested = {p.lstrip("/") or "index.html" for p in loaded}
    print(f"{'file':<22}{'bytes':>9}{'gzip':>9}")
    raw_total = gzip_total = 0
    for name in sorted(os.listdir(args.site)):
        with open(os.path.join(args.site, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        raw_total += len(data)
        gzip_total += packed
        note = "" if name in requested else "   (not asked for by headless Chromium)"
        print(f"{name:<22}{len(data):>9}{packed:>9}{note}")
    print(f"{'total':<22}{raw_total:>9}{gzip_total:>9}   budget {SIZE_BUDGET} gzip")
    median = statistics.median(times)
    print(f"time to interactive over {len(times)} loads: min {min(times):.1f} ms, "
          f"median {median:.1f} ms, max {max(times):.1f} ms   budget {TIME_BUDGET} ms")
    print(f"from the service worker's cache: min {min(cached):.1f} ms, "
          f"median {statistics.median(cached):.1f} ms, max {max(cached):.1f} ms")
    print(f"{'ms, from the event to painted':<38}{'n':>5}{'median':>9}{'largest':>9}"
          f"{'handlers':>11}{'goal':>8}")
    report_latency("Calculate click to results and charts", clicks)
    report_latency("tolerance key to repainted charts", keys)
    print(f"{'tolerance key to the yield painted':<38}{len(yields):>5}{statistics.median(yields):>9.2f}"
          f"{max(yields):>9.2f}{'':>11}{'-':>8}   (made in the page's worker)")
    print(f"the worker's call for that yield, alone: min {min(calls):.1f} ms, "
          f"median {statistics.median(calls):.1f} ms over {len(calls)} calls")
    if args.report_only:
        return 0
    return 0 if gzip_total < SIZE_BUDGET and median < TIME_BUDGET else 1


if __name__ == "__main__":
    sys.exit(main())
