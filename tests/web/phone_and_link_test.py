#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page on a phone and at a desktop's size, in a link, and to a screen
reader, in headless Chromium.

  VELTRANE_WEB_SITE=build/web/site VELTRANE_CONTROLS=build/web/web/controls.json \
    /usr/bin/python3 tests/web/phone_and_link_test.py
VELTRANE_PHONE_SCREENSHOT=docs/web-phone.png also saves the page on a phone
after one click.
"""
import base64
import json
import os
import sys
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from devtools import Browser, SiteServer  # noqa: E402
from site_under_test import FIELDS, READY, WRITTEN_LINK, ROWS, SITE, control_table  # noqa: E402

TABLE = control_table()
INPUTS = ["freq_txt", "Lp_txt", "Cp_txt"]
INITIAL_INPUTS = [next(c["caption"] for c in TABLE["controls"] if c["name"] == n) for n in INPUTS]
CHART_ASPECT = 405 / 720
# The announcement once it is written (it is emptied first, then filled).
ANNOUNCED = """new Promise((resolve) => {
  const check = () => document.getElementById('announcement').textContent
      ? resolve(document.getElementById('announcement').textContent) : setTimeout(check, 5);
  check();
})"""
BOXES = """(() => {
  const box = (e) => { const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
            height: r.height}; };
  const boxes = {};
  for (const e of document.querySelectorAll('#Form1 > *, #Form1, #tol_lp, #tol_cp, #ql, #qc, #chart svg')) {
    boxes[e.id || e.localName] = box(e);
  }
  return {boxes, viewport: [innerWidth, innerHeight],
          scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight]};
})()"""


def link(freq, lp, cp, tol=None):
    """A link to the inputs; `tol` as older links gave it, one for both parts."""
    parts = {"freq": freq, "Lp": lp, "Cp": cp}
    if tol is not None:
        parts["tol"] = tol
    return "#" + "&".join(f"{k}={urllib.parse.quote(v, safe='')}" for k, v in parts.items())


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = SiteServer(SITE)
        cls.browser = Browser()
        for domain in ("Page", "Runtime", "Network", "DOM", "Accessibility"):
            cls.browser.call(f"{domain}.enable")
        cls.browser.call("Network.setCacheDisabled", cacheDisabled=True)
        cls.browser.call("Network.setBypassServiceWorker", bypass=True)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def tearDown(self):
        self.browser.call("Emulation.clearDeviceMetricsOverride")
        problems = [e for e in self.browser.events if e["method"] == "Runtime.exceptionThrown" or
                    (e["method"] == "Runtime.consoleAPICalled" and
                     e["params"]["type"] in ("error", "warning"))]
        self.assertEqual(problems, [])

    def open(self, fragment=""):
        b = self.browser
        # A new document each time, even when only the fragment differs.
        b.navigate("about:blank")
        b.navigate(self.server.origin + "/" + fragment)
        self.assertEqual(b.evaluate(READY), "true")
        # A link calculates once the module is there; let that run first.
        b.evaluate("new Promise((resolve) => setTimeout(resolve, 0))")

    def screen(self, width, height, scale, mobile):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=scale, mobile=mobile)

    def texts(self, ids):
        return self.browser.evaluate(
            f"{json.dumps(ids)}.map((id) => document.getElementById(id).value)")

    def written_link(self):
        """The address's fragment once the page has replaced it: after the paint
        and the links' files, when it has stayed the same for 100 ms."""
        return self.browser.evaluate(WRITTEN_LINK)

    def click_calculate(self):
        b = self.browser
        r = b.evaluate("(() => { const r = document.getElementById('calc').getBoundingClientRect();"
                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        b.click(*r)

    def notice(self):
        return self.browser.evaluate(
            "[document.getElementById('notice').open,"
            " document.getElementById('notice_message').textContent]")

    def close_notice(self):
        self.browser.evaluate("document.getElementById('notice').close()")

    # --- sizes -----------------------------------------------------------------

    def check_window_and_chart(self, width, height, scaled):
        self.click_calculate()
        layout = self.browser.evaluate(BOXES)
        boxes = layout["boxes"]
        self.assertEqual(layout["viewport"], [width, height])
        self.assertLessEqual(layout["scroll"][0], width, "no horizontal scrolling")
        for name, r in boxes.items():
            self.assertTrue(r["left"] >= 0 and r["top"] >= 0 and r["right"] <= width and
                            r["bottom"] <= height, f"{name} inside the viewport: {r}")
        form = boxes["Form1"]
        scale = (form["width"] - 2) / TABLE["width"]
        if scaled:
            self.assertLess(scale, 1)
        else:
            self.assertEqual(scale, 1)
        # The table's proportions at the window's scale.
        self.assertAlmostEqual((form["height"] - 2) / TABLE["height"], scale, delta=0.01)
        for c in TABLE["controls"]:
            r = boxes[c["name"]]
            self.assertAlmostEqual(r["left"] - form["left"] - 1, c["left"] * scale, delta=1, msg=c["name"])
            self.assertAlmostEqual(r["top"] - form["top"] - 1, c["top"] * scale, delta=1, msg=c["name"])
            self.assertAlmostEqual(r["width"], c["width"] * scale, delta=1, msg=c["name"])
            self.assertAlmostEqual(r["height"], c["height"] * scale, delta=1, msg=c["name"])
        chart = boxes["svg"]
        self.assertAlmostEqual(chart["height"] / chart["width"], CHART_ASPECT, delta=0.01)
        self.assertEqual(chart["width"], min(720, width - 16) if scaled else 720)
        return form, chart

    def test_a_phone_shows_every_control_and_the_whole_chart(self):
        self.screen(390, 844, 3, True)
        self.open()
        _, chart = self.check_window_and_chart(390, 844, scaled=True)
        self.assertEqual(self.texts(FIELDS), ROWS["initial_texts"]["texts"])
        # Every caption still fits its control.
        for c in TABLE["controls"]:
            if c["kind"] in ("label", "button"):
                fits = self.browser.evaluate(
                    f"(() => {{ const e = document.getElementById('{c['name']}');"
                    " return e.scrollWidth <= e.clientWidth && e.scrollHeight <= e.clientHeight; })()")
                self.assertTrue(fits, c["name"])
        target = os.environ.get("VELTRANE_PHONE_SCREENSHOT")
        if target:
            # The window and the chart, as a phone shows them.
            shot = self.browser.call("Page.captureScreenshot", format="png", clip={
                "x": 0, "y": 0, "width": 390, "height": chart["bottom"] + 8, "scale": 1})
            with open(target, "wb") as f:
                f.write(base64.b64decode(shot["data"]))

    def test_a_desktop_screen_shows_the_window_at_its_size(self):
        self.screen(1280, 800, 1, False)
        self.open()
        form, _ = self.check_window_and_chart(1280, 800, scaled=False)
        self.assertEqual([form["left"], form["top"]], [24, 24])

    # --- the link --------------------------------------------------------------

    def test_each_calculation_is_kept_in_the_link_and_a_reload_repeats_it(self):
        b = self.browser
        self.open()
        inputs = ["1900 MHz & more", "3n3", "2,2 µH#x"]
        b.evaluate(f"{json.dumps(INPUTS)}.forEach((id, i) => document.getElementById(id).value ="
                   f" {json.dumps(inputs)}[i]); document.getElementById('tol_lp').value = '5,10';")
        entries = b.evaluate("history.length")
        self.click_calculate()
        refused = self.notice()
        self.assertTrue(refused[0])  # µH is a unit of another field
        self.close_notice()
        shown = self.texts(FIELDS)
        fragment = self.written_link()
        self.assertEqual(urllib.parse.parse_qs(fragment[1:], keep_blank_values=True),
                         {"freq": [inputs[0]], "Lp": [inputs[1]], "Cp": [inputs[2]], "tol_lp": ["5,10"],
                          "tol_cp": [""]})
        self.assertEqual(b.evaluate("history.length"), entries, "the link adds no history entry")
        b.events.clear()
        b.call("Page.reload")
        b.wait_for_event("Page.loadEventFired")
        self.assertEqual(b.evaluate(READY), "true")
        b.evaluate("new Promise((resolve) => setTimeout(resolve, 0))")
        self.assertEqual(self.texts(INPUTS + ["tol_lp", "tol_cp"]), inputs + ["5,10", ""])
        self.assertEqual(self.texts(FIELDS), shown)
        self.assertEqual(self.notice(), refused)
        self.close_notice()

    def test_a_link_fills_the_fields_and_calculates(self):
        b = self.browser
        for name in ("inductive_at_fo", "units", "zero_frequency", "empty_inductance"):
            with self.subTest(row=name):
                row = ROWS[name]
                self.open(link(*row["inputs"], tol="5"))
                # An older link's tol=5 still gives both parts 5 %.
                self.assertEqual(self.texts(INPUTS + ["tol_lp", "tol_cp"]), row["inputs"] + ["5", "5"])
                self.assertEqual(self.texts(FIELDS), [t if t is not None else "" for t in row["texts"]])
                self.assertEqual(self.notice(), [row["failure"] != "none", row.get("message") or ""])
                if name in ("inductive_at_fo", "units"):  # both parts: a tolerance to draw
                    self.assertIn("with the tolerance",
                                  b.evaluate("document.querySelector('#chart desc').textContent"))

    def test_a_tolerance_typed_later_goes_into_the_link(self):
        b = self.browser
        self.open(link("1.0", "3.3", "2.2"))
        self.assertEqual(self.texts(FIELDS), ROWS["inductive_at_fo"]["texts"])
        b.evaluate("const t = document.getElementById('tol_cp'); t.value = '0,5';"
                   " t.dispatchEvent(new Event('input'));")
        self.assertEqual(self.written_link(), "#freq=1.0&Lp=3.3&Cp=2.2&tol_lp=&tol_cp=0%2C5")
        self.assertIn("with the tolerance", b.evaluate("document.querySelector('#chart desc').textContent"))

    def test_a_fragment_is_read_as_far_as_it_goes_and_the_rest_is_said(self):
        keys = "a link gives freq, Lp, Cp, tol_lp, tol_cp, ql, qc, cpar, rs, srf_l, esl, esr and srf_c."
        inductive = ROWS["inductive_at_fo"]["texts"]
        nothing = [""] * len(FIELDS)
        # name: fragment, the inputs afterwards, the ten texts, what the notice says
        cases = {
            "not_a_link": ("#results", INITIAL_INPUTS, nothing,
                           f"The link's 'results' is not understood: {keys} The link gives no freq:"
                           " that field keeps its text. The link gives no Lp: that field keeps its"
                           " text. The link gives no Cp: that field keeps its text."),
            "input_missing": ("#freq=1.0&Lp=3.3", ["1.0", "3.3", INITIAL_INPUTS[2]], inductive,
                              "The link gives no Cp: that field keeps its text."),
            "key_repeated": ("#freq=1.0&freq=2&Lp=3.3&Cp=2.2", ["1.0", "3.3", "2.2"], inductive,
                             "The link gives freq twice: the first, '1.0', is used."),
            "unknown_key": ("#freq=1.0&Lp=3.3&Cp=2.2&x=1", ["1.0", "3.3", "2.2"], inductive,
                            f"The link's 'x=1' is not understood: {keys}"),
            "older_tolerance_pair": ("#freq=1.0&Lp=3.3&Cp=2.2&tol=5%2C10", ["1.0", "3.3", "2.2"], inductive,
                                     "The link's 'tol=5%2C10' is not understood: give each part's"
                                     " tolerance apart, as tol_lp and tol_cp."),
            "no_equals_sign": ("#freq=1.0&Lp&Cp=2.2", ["1.0", INITIAL_INPUTS[1], "2.2"], inductive,
                               f"The link's 'Lp' is not understood: {keys} The link gives no Lp:"
                               " that field keeps its text."),
        }
        for name, (fragment, inputs, texts, message) in cases.items():
            with self.subTest(case=name):
                self.open(fragment)
                self.assertEqual(self.texts(INPUTS), inputs)
                self.assertEqual(self.texts(FIELDS), texts)
                self.assertEqual(self.notice(), [True, message])
                self.assertTrue(self.browser.evaluate(ANNOUNCED).startswith(message))
                self.close_notice()

    def test_a_text_that_does_not_decode_is_refused_by_its_field(self):
        self.open("#freq=1%ZZ&Lp=3.3&Cp=2.2")
        self.assertEqual(self.texts(INPUTS), ["1%ZZ", "3.3", "2.2"])
        self.assertEqual(self.texts(FIELDS), [""] * len(FIELDS))
        is_open, message = self.notice()
        self.assertTrue(is_open)
        self.assertIn('"1%ZZ"', message)
        self.assertEqual(self.browser.evaluate(ANNOUNCED), message)
        self.close_notice()

    def test_a_tolerance_or_factor_that_cannot_be_read_is_refused_and_said(self):
        b = self.browser
        for field_id, text, message in (
                ("tol_lp", "abc", "Lp tolerance: give a percentage from 0 to below 100, or leave it"
                                  " blank, not 'abc'."),
                ("tol_cp", "5, 10", "Cp tolerance: give a percentage from 0 to below 100, or leave it"
                                    " blank, not '5, 10'."),
                ("ql", "40x", "QL: give the quality factor, a finite number above 0, or leave it blank,"
                              " not '40x'.")):
            with self.subTest(field=field_id):
                self.open()
                b.evaluate(f"document.getElementById('{field_id}').value = {json.dumps(text)}")
                self.click_calculate()
                self.assertEqual(self.texts(FIELDS), [""] * len(FIELDS))
                self.assertEqual(self.notice(), [True, message])
                self.assertEqual(b.evaluate(ANNOUNCED), message)
                self.assertEqual(b.evaluate("document.querySelector('#chart svg')"), None)
                self.close_notice()

    def test_a_new_fragment_in_the_open_page_calculates(self):
        b = self.browser
        self.open()
        b.evaluate(f"location.hash = {json.dumps(link('1.0', '3.3', '2.2'))}")
        b.evaluate("new Promise((resolve) => setTimeout(resolve, 50))")
        self.assertEqual(self.texts(FIELDS), ROWS["inductive_at_fo"]["texts"])

    def test_a_link_opened_before_the_last_calculation_s_link_is_written_wins(self):
        b = self.browser
        self.open()
        # The click's link is written after the paint, after the Smith chart's
        # file is offered; a link opened as that file comes is the one
        # calculated and kept.
        opened = link("1.0", "3.3", "2.2")
        b.evaluate("new MutationObserver((records, observer) => {"
                   f" observer.disconnect(); location.hash = {json.dumps(opened)};"
                   " }).observe(document.getElementById('save_smith'), {attributeFilter: ['href']});"
                   " document.getElementById('calc').click();")
        b.evaluate("new Promise((resolve) => setTimeout(resolve, 50))")
        self.assertEqual(self.texts(FIELDS), ROWS["inductive_at_fo"]["texts"])
        self.assertEqual(self.written_link(), opened + "&tol_lp=&tol_cp=")

    # --- the announcement ------------------------------------------------------

    def announcement_node(self):
        b = self.browser
        root = b.call("DOM.getDocument")["root"]["nodeId"]
        node = b.call("DOM.querySelector", nodeId=root, selector="#announcement")["nodeId"]
        return b.call("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"][0]

    def test_results_and_refusals_are_announced(self):
        b = self.browser
        self.open()
        ax = self.announcement_node()
        self.assertEqual(ax["role"]["value"], "status")
        live = {p["name"]: p["value"]["value"] for p in ax.get("properties", [])}
        self.assertEqual(live.get("live"), "polite")
        self.click_calculate()
        said = b.evaluate(ANNOUNCED)
        names = [next(c["accessible"] for c in TABLE["controls"] if c["name"] == f) for f in FIELDS]
        expected = "; ".join(f"{n}: {t.strip()}" for n, t in zip(names, ROWS["initial_texts"]["texts"]))
        self.assertEqual(said, expected)
        # The same result twice is said twice: the region is emptied first.
        self.click_calculate()
        self.assertEqual(b.evaluate("document.getElementById('announcement').textContent"), "")
        self.assertEqual(b.evaluate(ANNOUNCED), expected)
        # A refusal says its message.
        b.evaluate("document.getElementById('freq_txt').value = '0'")
        self.click_calculate()
        self.assertEqual(b.evaluate(ANNOUNCED), ROWS["zero_frequency"]["message"])
        self.close_notice()


if __name__ == "__main__":
    unittest.main(verbosity=2)
