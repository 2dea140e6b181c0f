#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page in headless Chromium, as a user meets it: typed into, clicked, tabbed through.

  VELTRANE_WEB_SITE=build/web/site VELTRANE_CONTROLS=build/web/web/controls.json \
    /usr/bin/python3 tests/web/page_test.py
VELTRANE_SCREENSHOT=docs/web.png also saves the picture of the page after one click.
"""
import base64
import io
import json
import os
import shutil
import sys
import tempfile
import time
import unittest

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from devtools import Browser, SiteServer  # noqa: E402
from site_under_test import FIELDS, READY, WRITTEN_LINK, REFERENCE, ROWS, SITE, YIELD_ROWS, control_table  # noqa: E402

TABLE = control_table()
FOCUSABLE = sorted((c for c in TABLE["controls"]
                    if c["kind"] in ("text_field", "button") and c["tab_order"] >= 0),
                   key=lambda c: c["tab_order"])
ARIAL_FAMILIES = {"Arial", "Liberation Sans", "Arimo"}


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = SiteServer(SITE)
        cls.browser = Browser()
        b = cls.browser
        for domain in ("Page", "Runtime", "Network", "DOM", "CSS", "Accessibility"):
            b.call(f"{domain}.enable")
        b.call("Network.setCacheDisabled", cacheDisabled=True)
        # Every load from the server: the offline test covers the service worker.
        b.call("Network.setBypassServiceWorker", bypass=True)
        cls.requests = []

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()

    def setUp(self):
        self.server.missing.clear()
        self.open_page()

    def open_page(self):
        b = self.browser
        b.navigate(self.server.origin + "/")
        self.assertEqual(b.evaluate(READY), "true")
        self.requests.extend(e["params"]["request"]["url"] for e in b.events
                             if e["method"] == "Network.requestWillBeSent")

    def tearDown(self):
        # Whatever a test did, the page met no error and no refused resource.
        b = self.browser
        b.evaluate("new Promise((resolve) => setTimeout(resolve, 0))")
        problems = [e for e in b.events if e["method"] == "Runtime.exceptionThrown" or
                    (e["method"] == "Runtime.consoleAPICalled" and
                     e["params"]["type"] in ("error", "warning"))]
        if not self.server.missing:
            self.assertEqual(problems, [])
        self.requests.extend(e["params"]["request"]["url"] for e in b.events
                             if e["method"] == "Network.requestWillBeSent")

    # --- helpers ---------------------------------------------------------------

    def rect(self, element_id):
        """The element's box in CSS pixels, relative to the window's client area."""
        return self.browser.evaluate(f"""(() => {{
          const form = document.getElementById('Form1'), f = form.getBoundingClientRect();
          const r = document.getElementById('{element_id}').getBoundingClientRect();
          return {{left: r.left - f.left - form.clientLeft, top: r.top - f.top - form.clientTop,
                   width: r.width, height: r.height,
                   x: r.left + r.width / 2, y: r.top + r.height / 2}};
        }})()""")

    def click(self, element_id):
        r = self.rect(element_id)
        self.browser.click(r["x"], r["y"])

    def type_into(self, element_id, text):
        """Clicks into the field, selects what it holds and types `text` over it."""
        b = self.browser
        self.click(element_id)
        b.press("a", code="KeyA", key_code=65, modifiers=2, commands=["selectAll"])
        if text:
            b.call("Input.insertText", text=text)
        else:
            b.press("Delete", key_code=46)
        self.assertEqual(self.value(element_id), text)

    def written_link(self):
        """The address's fragment once the page has replaced it: after the paint
        and the links' files, when it has stayed the same for 100 ms."""
        return self.browser.evaluate(WRITTEN_LINK)

    def value(self, element_id):
        return self.browser.evaluate(f"document.getElementById('{element_id}').value")

    def outputs(self):
        return self.browser.evaluate(
            "[" + ",".join(f"document.getElementById('{f}').value" for f in FIELDS) + "]")

    def active(self):
        return self.browser.evaluate("document.activeElement.id")

    def notice(self):
        return self.browser.evaluate("""(() => {
          const d = document.getElementById('notice');
          return {open: d.open, modal: d.matches(':modal'),
                  title: document.getElementById('notice_title').textContent,
                  message: document.getElementById('notice_message').textContent};
        })()""")

    def calculate_row(self, row):
        """Types the row's texts, clicks Calculate and checks the ten texts."""
        for field_id, text in zip(("freq_txt", "Lp_txt", "Cp_txt"), row["inputs"]):
            self.type_into(field_id, text)
        # Texts from an earlier click must not survive this one.
        self.browser.evaluate(
            f"{json.dumps(FIELDS)}.forEach((f) => document.getElementById(f).value = 'stale')")
        self.click("calc")
        self.assertEqual(self.outputs(), [t if t is not None else "" for t in row["texts"]],
                         row["name"])

    def close_notice(self):
        self.click("notice_ok")
        self.assertFalse(self.notice()["open"])

    # --- the window ------------------------------------------------------------

    def test_every_control_where_the_table_puts_it(self):
        size = self.browser.evaluate(
            "[document.getElementById('Form1').clientWidth, document.getElementById('Form1').clientHeight]")
        self.assertEqual(size, [TABLE["width"], TABLE["height"]])
        for c in TABLE["controls"]:
            r = self.rect(c["name"])
            for key in ("left", "top", "width", "height"):
                self.assertLessEqual(abs(r[key] - c[key]), 1, f"{c['name']} {key}: {r[key]}")

    def test_captions_fonts_and_initial_texts(self):
        b = self.browser
        root = b.call("DOM.getDocument")["root"]["nodeId"]
        for c in TABLE["controls"]:
            element = f"document.getElementById('{c['name']}')"
            if c["kind"] == "text_field":
                self.assertEqual(b.evaluate(f"{element}.value"), c["caption"], c["name"])
                self.assertEqual(b.evaluate(f"{element}.getAttribute('aria-label')"),
                                 c["accessible"])
            elif c["kind"] in ("label", "button"):
                self.assertEqual(b.evaluate(f"{element}.textContent"), c["caption"], c["name"])
                # Each caption fits its control: nothing is cut off.
                self.assertTrue(b.evaluate(f"{element}.scrollWidth <= {element}.clientWidth && "
                                           f"{element}.scrollHeight <= {element}.clientHeight"),
                                c["name"])
                node = b.call("DOM.querySelector", nodeId=root, selector=f"#{c['name']}")["nodeId"]
                fonts = b.call("CSS.getPlatformFontsForNode", nodeId=node)["fonts"]
                self.assertTrue(fonts, c["name"])
                for font in fonts:
                    self.assertIn(font["familyName"], ARIAL_FAMILIES, c["name"])
                    self.assertFalse(font["isCustomFont"], c["name"])
            if c["kind"] != "picture":
                style = b.evaluate(f"(() => {{ const s = getComputedStyle({element});"
                                   " return [s.fontFamily, s.fontSize, s.fontWeight]; })()")
                self.assertEqual(style[0].split(",")[0].strip('" '), TABLE["font"]["family"])
                self.assertEqual(style[1], f"{TABLE['font']['points'] * 96 / 72:g}px")
                self.assertEqual(style[2], "700" if TABLE["font"]["bold"] else "400")
        # "Effective Value " wraps onto two lines.
        lines = b.evaluate("""(() => { const range = document.createRange();
          range.selectNodeContents(document.getElementById('Label5'));
          return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size; })()""")
        self.assertEqual(lines, 2)
        self.assertEqual(self.outputs(), [""] * 10)
        self.assertEqual(b.evaluate("document.title"), TABLE["caption"])
        self.assertEqual(self.active(), FOCUSABLE[0]["name"])

    def test_picture_and_icon(self):
        b = self.browser
        image = b.evaluate("(() => { const i = document.getElementById('Image1');"
                           " return [i.complete, i.naturalWidth, i.naturalHeight]; })()")
        self.assertEqual(image, [True, 132, 63])
        icon = b.evaluate("""(async () => { const link = document.querySelector('link[rel=icon]');
          const answer = await fetch(link.href);
          return [link.href, answer.status, new Uint8Array(await answer.arrayBuffer()).slice(0, 4).join()];
        })()""")
        self.assertEqual(icon, [f"{self.server.origin}/{TABLE['icon']}", 200, "0,0,1,0"])

    def test_tab_order_and_enter(self):
        b = self.browser
        visited = [self.active()]
        for _ in FOCUSABLE[1:]:
            b.press("Tab", key_code=9)
            visited.append(self.active())
        self.assertEqual(visited, [c["name"] for c in FOCUSABLE])
        # Enter in a field runs nothing.
        self.click("freq_txt")
        b.press("Enter", key_code=13, text="\r")
        self.assertEqual(self.outputs(), [""] * 10)
        self.assertFalse(self.notice()["open"])

    # --- Calculate ---------------------------------------------------------------

    def test_reference_rows_by_typing_and_clicking(self):
        for row in REFERENCE["rows"]:
            with self.subTest(row=row["name"]):
                self.calculate_row(row)
                notice = self.notice()
                if row["failure"] == "none":
                    self.assertFalse(notice["open"])
                else:
                    self.assertEqual(notice, {"open": True, "modal": True,
                                              "title": TABLE["caption"], "message": row["message"]})
                    self.close_notice()

    def test_invalid_operation_opens_an_accessible_dialog_then_the_next_click_works(self):
        b = self.browser
        self.calculate_row(ROWS["zero_frequency"])
        self.assertEqual(self.active(), "notice_ok")
        root = b.call("DOM.getDocument")["root"]["nodeId"]
        node = b.call("DOM.querySelector", nodeId=root, selector="#notice")["nodeId"]
        ax = b.call("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"][0]
        self.assertEqual(ax["role"]["value"], "dialog")
        self.assertEqual(ax["name"]["value"], TABLE["caption"])
        self.assertEqual(ax["description"]["value"], ROWS["zero_frequency"]["message"])
        modal = [p for p in ax.get("properties", []) if p["name"] == "modal"]
        self.assertEqual(modal[0]["value"]["value"], True)
        # While it is open the window takes no click.
        self.click("calc")
        self.assertEqual(self.outputs()[3:], [""] * 7)
        self.close_notice()
        self.assertEqual(self.active(), "calc")
        self.type_into("freq_txt", "1.9")
        self.click("calc")
        self.assertEqual(self.outputs(), ROWS["initial_texts"]["texts"])
        self.assertFalse(self.notice()["open"])
        # Escape closes it as well.
        self.calculate_row(ROWS["no_frequency"])
        b.press("Escape", key_code=27)
        self.assertFalse(self.notice()["open"])

    def test_a_pasted_no_break_space_is_a_blank_and_text_after_the_number_is_refused(self):
        self.calculate_row(ROWS["pasted_no_break_space"])
        self.assertFalse(self.notice()["open"])
        self.assertEqual(self.outputs(), ROWS["initial_texts"]["texts"])
        row = ROWS["text_after_the_number"]
        self.calculate_row(row)
        notice = self.notice()
        self.assertTrue(notice["open"])
        self.assertEqual(notice["message"], row["message"])
        self.assertIn('after 3.31 comes ".9", which is not a unit of inductance', notice["message"])
        self.close_notice()

    def test_a_text_wider_than_its_field_shows_from_its_first_character(self):
        b = self.browser
        row = ROWS["huge_frequency_shown_in_full"]
        self.calculate_row(row)
        for name, text in zip(FIELDS, row["texts"]):
            state = b.evaluate(f"""(() => {{ const e = document.getElementById('{name}');
              return [e.scrollLeft, e.selectionStart, e.selectionEnd, e.title,
                      e.scrollWidth > e.clientWidth]; }})()""")
            self.assertEqual(state[:4], [0, 0, 0, text], name)
        self.assertTrue(b.evaluate("document.getElementById('fo_txt').scrollWidth >"
                                   " document.getElementById('fo_txt').clientWidth"))
        # An empty field has no tooltip.
        self.calculate_row(ROWS["zero_frequency"])
        self.close_notice()
        self.assertIsNone(b.evaluate("document.getElementById('Fres_txt').getAttribute('title')"))

    def chart(self):
        return self.browser.evaluate("""(() => {
          const svg = document.querySelector('#chart svg');
          if (!svg) return null;
          const form = document.getElementById('Form1').getBoundingClientRect();
          const r = svg.getBoundingClientRect();
          return {title: svg.querySelector('title').textContent,
                  desc: svg.querySelector('desc').textContent, role: svg.getAttribute('role'),
                  below: r.top >= form.bottom, width: r.width, height: r.height};
        })()""")

    def test_chart_of_the_last_calculation_below_the_window(self):
        b = self.browser
        self.assertIsNone(self.chart())
        self.click("calc")
        chart = self.chart()
        self.assertIn("Lp 3.3 nH, Cp 2.2 pF, Fo 1.9 GHz", chart["title"])
        self.assertEqual([chart["role"], chart["below"], chart["width"], chart["height"]],
                         ["img", True, 720, 405])
        self.assertNotIn("tolerance", chart["desc"])
        # The tolerance redraws the chart of the last calculation, not of the
        # texts typed since.
        self.type_into("freq_txt", "2.5")
        self.type_into("tol_lp", "0,5")
        chart = self.chart()
        self.assertIn("Fo 1.9 GHz", chart["title"])
        self.assertIn("with the tolerance", chart["desc"])
        invalid = "document.getElementById('{}').getAttribute('aria-invalid')"
        self.assertEqual([b.evaluate(invalid.format(i)) for i in ("tol_lp", "tol_cp")], ["false", "false"])
        self.type_into("tol_cp", "-5")
        self.assertNotIn("tolerance", self.chart()["desc"])
        self.assertEqual([b.evaluate(invalid.format(i)) for i in ("tol_lp", "tol_cp")], ["false", "true"])
        self.assertEqual(b.evaluate("document.getElementById('tolerance_note').textContent"),
                         "Cp tolerance: give a percentage from 0 to below 100, or leave it blank, not '-5'.")
        if os.environ.get("VELTRANE_TOLERANCE_SCREENSHOT"):
            shot = b.call("Page.captureScreenshot", format="png", captureBeyondViewport=True)
            with open(os.environ["VELTRANE_TOLERANCE_SCREENSHOT"], "wb") as f:
                f.write(base64.b64decode(shot["data"]))
        # Enter there runs nothing either.
        b.press("Enter", key_code=13, text="\r")
        self.assertEqual(self.outputs(), ROWS["initial_texts"]["texts"])
        # A calculation that stops before the network leaves no chart.
        self.type_into("tol_lp", "")
        self.type_into("tol_cp", "")
        self.calculate_row(ROWS["zero_frequency"])
        self.close_notice()
        self.assertIsNone(self.chart())

    # --- the yield beside the tolerance ------------------------------------------

    def shown_yield(self):
        return self.browser.evaluate("""(() => ({
          heading: document.getElementById('yield_heading').textContent,
          legend: document.getElementById('yield_legend').textContent !== '',
          harmonics: [...document.querySelectorAll('#yield_harmonics figure')].map((f) => ({
            words: [...f.querySelectorAll('figcaption span')].map((s) => s.textContent),
            chart: f.querySelector('svg') && [f.querySelector('svg > title').textContent,
                                              f.querySelector('svg').getAttribute('role')]}))
        }))()""")

    def wait_for_yield(self, row):
        """Waits (up to 5 s) until the page shows the row's yield texts (none for no row)."""
        self.wait_for(f"""(() => {{
          const shown = [...document.querySelectorAll('#yield_harmonics figcaption span:last-child')];
          const wanted = {json.dumps(row["yields"] if row else [])};
          return shown.length === wanted.length && shown.every((s, i) => s.textContent === wanted[i]);
        }})()""")
        return self.shown_yield()

    def expected_yield(self, row):
        return {"heading": row["heading"], "legend": True, "harmonics": [
            {"words": [caption, verdict, text],
             "chart": [f"Effective value at {caption} over the boards", "img"]}
            for caption, verdict, text in zip(row["captions"], row["verdicts"], row["yields"])]}

    def test_the_yield_beside_the_verdicts_follows_the_tolerance(self):
        self.assertEqual(self.shown_yield(), {"heading": "", "legend": False, "harmonics": []})
        self.type_into("tol_lp", "5")
        self.type_into("tol_cp", "5")
        self.click("calc")
        first = YIELD_ROWS["both_parts_5"]
        self.assertEqual(self.wait_for_yield(first), self.expected_yield(first))
        # A changed tolerance draws the boards again, without a click.
        self.type_into("tol_lp", "10")
        changed = YIELD_ROWS["lp_10_cp_5"]
        self.assertEqual(self.wait_for_yield(changed), self.expected_yield(changed))
        self.assertEqual(self.browser.evaluate("document.getElementById('yield').getAttribute('aria-busy')"),
                         "false")
        # Without a tolerance there is none.
        self.type_into("tol_lp", "")
        self.type_into("tol_cp", "")
        self.assertEqual(self.wait_for_yield(None), {"heading": "", "legend": False, "harmonics": []})
        # Nor with losses: the boards are drawn from lossless parts.
        self.type_into("tol_lp", "5")
        self.type_into("ql", "40")
        self.click("calc")
        no_yield = "none with QL or QC: boards are drawn from lossless parts"
        shown = self.wait_for_yield({"yields": [no_yield] * 3})
        self.assertEqual(shown["heading"], "")
        self.assertEqual([(h["words"][0], h["words"][-1], h["chart"]) for h in shown["harmonics"]],
                         [(caption, no_yield, None) for caption in first["captions"]])

    def test_a_yield_for_a_tolerance_since_changed_is_never_shown(self):
        b = self.browser
        self.type_into("tol_lp", "5")
        self.type_into("tol_cp", "5")
        self.click("calc")
        current, stale = YIELD_ROWS["both_parts_5"], YIELD_ROWS["lp_10_cp_5"]
        self.wait_for_yield(current)
        # 10 % is asked for, and 5 % again while the boards of 10 % are drawn:
        # their yield comes after it was replaced, and is dropped.
        b.evaluate("""(() => {
          window.yieldsShown = [];
          new MutationObserver(() => window.yieldsShown.push(
            [...document.querySelectorAll('#yield_harmonics figcaption span:last-child')]
              .map((s) => s.textContent))).observe(document.getElementById('yield_harmonics'), {childList: true});
          const typed = (text) => {
            const field = document.getElementById('tol_lp');
            field.value = text;
            field.dispatchEvent(new Event('input'));
          };
          typed('10');
          setTimeout(() => typed('5'), 10);
        })()""")
        self.wait_for("window.yieldsShown.length > 0")
        b.evaluate("new Promise((resolve) => setTimeout(resolve, 200))")
        shown = b.evaluate("window.yieldsShown")
        self.assertNotIn(stale["yields"], shown)
        self.assertEqual(shown[-1], current["yields"])

    def test_without_its_worker_the_page_makes_the_yield_and_files_itself(self):
        self.server.missing.add("/worker.js")
        self.open_page()
        self.type_into("tol_lp", "5")
        self.type_into("tol_cp", "5")
        self.click("calc")
        row = YIELD_ROWS["both_parts_5"]
        self.assertEqual(self.wait_for_yield(row), self.expected_yield(row))
        self.assertTrue(all(href and href.startswith("blob:") for href, _, _ in self.links()))

    # --- Design -----------------------------------------------------------------

    def design_state(self):
        return self.browser.evaluate("""(() => {
          const list = [...document.querySelectorAll('#design_candidates button')];
          return {status: document.getElementById('design_status').textContent,
                  invalid: document.getElementById('design_target').getAttribute('aria-invalid'),
                  candidates: list.map((b) => b.textContent),
                  pressed: list.map((b) => b.getAttribute('aria-pressed'))};
        })()""")

    def test_design_panel_by_keyboard_fills_the_window_and_calculates(self):
        b = self.browser
        with open(os.path.join(HERE, "../cli/design_pairs_expected.jsonl"), encoding="utf-8") as f:
            golden = json.loads(f.readline())
        # From the tolerance field on, by the keyboard alone: the panel's
        # fields follow the ones below the window.
        self.click("tol_lp")
        for _ in range(10):
            b.press("Tab", key_code=9)
            if self.active() == "design_target":
                break
        self.assertEqual(self.active(), "design_target")
        b.call("Input.insertText", text="2fo=1.5pF")
        b.press("Tab", key_code=9)
        self.assertEqual(self.active(), "design_series")
        self.assertEqual(self.value("design_series"), "E24")
        b.press("ArrowUp", key_code=38)  # E24 to E12
        self.assertEqual(self.value("design_series"), "E12")
        b.press("Tab", key_code=9)
        self.assertEqual(self.active(), "design_find")
        b.press("ArrowDown", key_code=40)
        b.press("ArrowDown", key_code=40)
        self.assertEqual(self.value("design_find"), "both")
        b.press("Tab", key_code=9)
        self.assertEqual(self.active(), "design_run")
        b.press("Enter", key_code=13, text="\r")
        state = self.design_state()
        self.assertEqual(state["invalid"], "false")
        self.assertEqual(state["status"], "Lp and Cp are not unique. 10 E12 candidates, best first; "
                                          "choose one to calculate with it.")
        self.assertEqual(len(state["candidates"]), len(golden["candidates"]))
        self.assertEqual(state["candidates"][0], "Lp 5.6 nH, Cp 1.8 pF: 2 Fo 1.49 pF Cap, -0.883 %")
        # The window is untouched until a candidate is chosen.
        self.assertEqual([self.value("Lp_txt"), self.value("Cp_txt")], ["3.3", "2.2"])
        self.assertEqual(self.outputs(), [""] * 10)
        b.press("Tab", key_code=9)
        b.press("Tab", key_code=9)
        b.press("Enter", key_code=13, text="\r")  # the second candidate
        want = golden["candidates"][1]
        self.assertEqual([self.value("freq_txt"), float(self.value("Lp_txt")), float(self.value("Cp_txt"))],
                         ["1.9", want["lp_nh"], want["cp_pf"]])
        self.assertEqual(self.outputs(), [want["texts"][f] for f in FIELDS])
        self.assertEqual(self.design_state()["pressed"][:3], ["false", "true", "false"])
        self.assertIsNotNone(self.chart())
        self.assertFalse(self.notice()["open"])

    def test_design_target_runs_on_enter_and_says_why_it_is_refused(self):
        b = self.browser
        self.type_into("design_target", "fo=2nH")
        b.press("Enter", key_code=13, text="\r")  # Find Cp for the window's Lp 3.3 nH
        state = self.design_state()
        self.assertEqual(state["candidates"], [])
        self.assertIn("as an inductor of more than 3.3 nH whatever Cp is, so 2 nH cannot be met",
                      state["status"])
        self.type_into("design_target", "fo=12")
        b.press("Enter", key_code=13, text="\r")
        state = self.design_state()
        self.assertEqual(state["invalid"], "true")
        self.assertIn("has no unit", state["status"])
        self.type_into("design_target", "fres=2.4GHz")
        self.type_into("freq_txt", "2.4")
        self.click("design_run")
        state = self.design_state()
        self.assertEqual(state["invalid"], "false")
        self.assertTrue(state["status"].startswith("Exact: Lp 3.3 nH, Cp 1.33261 pF. 2 E24 candidates"))
        self.assertEqual(state["candidates"], ["Lp 3.3 nH, Cp 1.3 pF: resonance 2.43 GHz, +1.247 %",
                                               "Lp 3.3 nH, Cp 1.5 pF: resonance 2.26 GHz, -5.745 %"])
        self.assertFalse(self.notice()["open"])

    def test_quality_factors_beside_the_tolerance_give_the_lossy_texts_and_a_smith_chart(self):
        b = self.browser
        lossless = ROWS["initial_texts"]["texts"]
        self.type_into("ql", "5")
        self.type_into("qc", "200")
        # Typed factors wait for Calculate, as the window's own fields do.
        self.assertEqual(self.outputs(), [""] * 10)
        self.click("calc")
        lossy = self.outputs()
        # Under the fields, the lossy network's own lines, as veltrane-calc
        # --ql 5 --qc 200 prints them after its table.
        self.assertEqual(b.evaluate("""[...document.querySelectorAll('#lossy_lines div')]
          .map((line) => line.querySelector('dt').textContent + ': ' +
                         line.querySelector('dd').textContent)"""),
                         ["Zero-phase resonance: 1.832 GHz", "|Z| peak: 1.850 GHz, 193.6 \u03a9",
                          "Unloaded Q: 4.949", "-3 dB bandwidth: 373.7 MHz"])
        lines, quality = self.rect("lossy_lines"), self.rect("ql")
        self.assertGreater(lines["top"], quality["top"])
        shot = os.environ.get("VELTRANE_LOSSY_SCREENSHOT")
        if shot:
            with open(shot, "wb") as f:
                f.write(base64.b64decode(b.call("Page.captureScreenshot", format="png")["data"]))
        self.assertEqual(lossy[4:6], ["  0.16 pF", " Cap"])
        self.assertEqual(lossy[6], "  1.69 pF")
        self.assertEqual(lossy[:4], lossless[:4])  # the harmonics and the lossless resonance
        self.assertTrue(self.written_link().endswith("&ql=5&qc=200"))
        # Beside the tolerance fields, below the window, which keeps its size.
        tol_lp, tol_cp, ql, qc = (self.rect(i) for i in ("tol_lp", "tol_cp", "ql", "qc"))
        self.assertEqual([round(r["top"]) for r in (tol_cp, ql, qc)], [round(tol_lp["top"])] * 3)
        self.assertLess(tol_lp["left"], tol_cp["left"])
        self.assertLess(tol_cp["left"], ql["left"])
        self.assertLess(ql["left"], qc["left"])
        tolerance = tol_lp
        self.assertGreaterEqual(tolerance["top"], b.evaluate("document.getElementById('Form1').clientHeight"))
        # The Smith chart beside the reactance chart where the page is wide
        # enough for both, below it where not; both of the lossy network.
        b.call("Emulation.setDeviceMetricsOverride", width=1400, height=900, deviceScaleFactor=1,
               mobile=False)
        self.addCleanup(b.call, "Emulation.clearDeviceMetricsOverride")
        charts = b.evaluate("""['chart', 'smith'].map((id) => {
          const svg = document.querySelector('#' + id + ' svg');
          if (!svg) return null;
          const r = svg.getBoundingClientRect();
          return {title: svg.querySelector('title').textContent, role: svg.getAttribute('role'),
                  left: r.left, right: r.right, top: r.top, width: r.width, height: r.height};
        })""")
        chart, smith = charts
        self.assertIn("QL 5, QC 200", chart["title"])
        self.assertIn("Smith chart", smith["title"])
        self.assertIn("QL 5, QC 200", smith["title"])
        self.assertEqual([smith["role"], smith["width"], smith["height"]], ["img", 480, 480])
        self.assertEqual(smith["top"], chart["top"])
        self.assertGreaterEqual(smith["left"], chart["right"])
        self.assertTrue(self.wait_for("document.getElementById('save_smith').hasAttribute('href')"))
        b.call("Emulation.clearDeviceMetricsOverride")
        below = b.evaluate("""new Promise((resolve) => {
          const measure = () => innerWidth >= 1400 ? requestAnimationFrame(measure)
            : resolve(['chart', 'smith'].map((id) =>
                document.querySelector('#' + id + ' svg').getBoundingClientRect().top));
          measure();
        })""")
        self.assertGreater(below[1], below[0] + 405)
        # A factor the core does not take is marked as typed, and refuses the
        # calculation: nothing is shown as lossless instead.
        self.type_into("ql", "-5")
        self.assertEqual(b.evaluate("document.getElementById('ql').getAttribute('aria-invalid')"), "true")
        refusal = "QL: give the quality factor, a finite number above 0, or leave it blank, not '-5'."
        self.assertEqual(b.evaluate("document.getElementById('quality_note').textContent"), refusal)
        self.type_into("qc", "")
        self.click("calc")
        self.assertEqual(self.outputs(), [""] * 10)
        self.assertEqual(self.notice()["message"], refusal)
        self.close_notice()
        self.type_into("ql", "")
        self.click("calc")
        self.assertEqual(self.outputs(), lossless)
        self.assertEqual(b.evaluate("document.querySelectorAll('#lossy_lines div').length"), 0)
        self.type_into("ql", "")
        self.assertEqual(b.evaluate("document.getElementById('ql').getAttribute('aria-invalid')"), "false")
        # A link with QL and QC calculates with them.
        b.evaluate("location.hash = '#freq=1.9&Lp=3.3&Cp=2.2&ql=5&qc=200'")
        b.evaluate("new Promise((resolve) => setTimeout(resolve, 50))")
        self.assertEqual(self.outputs(), lossy)
        self.assertEqual(b.evaluate("document.getElementById('ql').value"), "5")

    SAVES = (("save_s1p", "veltrane-lc.s1p", "tests/cli/lc_expected.s1p"),
             ("save_s2p", "veltrane-lc.s2p", "tests/cli/lc_expected.s2p"),
             ("save_spice", "veltrane-lc.cir", "tests/cli/lc_expected.cir"),
             ("save_csv", "veltrane-sweep.csv", "tests/cli/lc_sweep_expected.csv"),
             ("save_svg", "veltrane-chart.svg", "docs/chart.svg"))

    def links(self):
        """Each link's target, tooltip and file name, once all are made (after the paint)."""
        ids = json.dumps([save[0] for save in self.SAVES])
        self.wait_for(f"""{ids}.every((id) => {{
          const a = document.getElementById(id);
          return a.hasAttribute('href') || a.hasAttribute('title');
        }})""")
        return self.browser.evaluate(f"""{ids}.map((id) => {{
          const a = document.getElementById(id);
          return [a.getAttribute('href'), a.getAttribute('title'), a.download];
        }})""")

    def download(self, element_id, folder, name):
        """Clicks a link as a user does and waits for the file it saves."""
        self.browser.evaluate(f"document.getElementById('{element_id}').scrollIntoView()")
        self.click(element_id)
        path = os.path.join(folder, name)
        deadline = time.monotonic() + 10
        while not os.path.exists(path) and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertTrue(os.path.exists(path), f"{name} was not saved")
        with open(path, "rb") as f:
            return f.read()

    def test_links_below_the_window_save_the_last_calculation(self):
        b = self.browser
        # Nothing to save before the first calculation.
        self.assertEqual([link[0] for link in self.browser.evaluate(
            f"{json.dumps([save[0] for save in self.SAVES])}.map((id) => "
            "[document.getElementById(id).getAttribute('href')])")], [None] * len(self.SAVES))
        self.click("calc")
        links = self.links()
        below = b.evaluate("document.getElementById('downloads').getBoundingClientRect().top >="
                           " document.getElementById('Form1').getBoundingClientRect().bottom")
        self.assertTrue(below)
        folder = tempfile.mkdtemp(prefix="veltrane-downloads-")
        try:
            b.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)
            for (element_id, name, golden), (href, title, download) in zip(self.SAVES, links):
                self.assertTrue(href.startswith("blob:" + self.server.origin + "/"), href)
                self.assertEqual((title, download), (None, name))
                with open(os.path.join(HERE, "../..", golden), "rb") as f:
                    self.assertEqual(self.download(element_id, folder, name), f.read(), name)
        finally:
            b.call("Browser.setDownloadBehavior", behavior="default")
            shutil.rmtree(folder, ignore_errors=True)
        # A text that is not understood leaves nothing to save, and says why.
        b.evaluate("window.scrollTo(0, 0)")
        self.type_into("Lp_txt", "2.2pF")
        self.click("calc")
        self.close_notice()
        for href, title, _ in self.links():
            self.assertIsNone(href)
            self.assertTrue(title.startswith('Lp (nH) holds "pF"') or title.startswith("The calculation"),
                            title)

    def test_a_click_from_script_calculates_at_once(self):
        texts = self.browser.evaluate(
            "document.getElementById('freq_txt').value = '1.0';"
            " document.getElementById('calc').click();"
            f" {json.dumps(FIELDS)}.map((f) => document.getElementById(f).value)")
        self.assertEqual(texts, ROWS["inductive_at_fo"]["texts"])

    def test_typed_output_stays_until_the_next_click(self):
        self.type_into("fo_txt", "my note")
        self.click("freq_txt")
        self.assertEqual(self.value("fo_txt"), "my note")
        self.click("calc")
        self.assertEqual(self.outputs(), ROWS["initial_texts"]["texts"])

    def test_a_page_whose_module_cannot_load_says_so(self):
        self.server.missing.add("/veltrane.wasm")
        self.browser.navigate(self.server.origin + "/")
        self.assertEqual(self.browser.evaluate(READY), "failed")
        self.click("calc")
        notice = self.notice()
        self.assertTrue(notice["open"] and notice["modal"])
        self.assertIn("could not be loaded", notice["message"])
        self.assertEqual(self.outputs(), [""] * 10)

    def test_screenshot_after_one_click(self):
        b = self.browser
        # With ±5 % parts, so that the picture shows the yield too.
        self.type_into("tol_lp", "5")
        self.type_into("tol_cp", "5")
        self.click("calc")
        self.assertEqual(self.outputs(), ROWS["initial_texts"]["texts"])
        self.wait_for_yield(YIELD_ROWS["both_parts_5"])
        # The window and the chart below it.
        form, page = b.evaluate("""(() => {
          const f = document.getElementById('Form1').getBoundingClientRect();
          const c = document.getElementById('analysis').getBoundingClientRect();
          return [[f.left, f.top], [Math.max(f.right, c.right), Math.max(f.bottom, c.bottom)]];
        })()""")
        margin = 12
        shot = b.call("Page.captureScreenshot", format="png", captureBeyondViewport=True, clip={
            "x": form[0] - margin, "y": form[1] - margin, "width": page[0] - form[0] + 2 * margin,
            "height": page[1] - form[1] + 2 * margin, "scale": 1})
        png = base64.b64decode(shot["data"])
        picture = Image.open(io.BytesIO(png)).convert("RGB")
        # The circuit picture lies at its place at natural size, transparent
        # where nothing is drawn: its blue strokes over the window's colour.
        border = b.evaluate("document.getElementById('Form1').clientLeft")
        image = self.rect("Image1")
        with Image.open(os.path.join(SITE, "circuit.gif")) as f:
            gif = f.copy()
        gif.info["transparency"] = f.info["transparency"]
        origin = (margin + border + image["left"], margin + border + image["top"])
        # Where a caption lies over the picture, the caption shows.
        covered = [self.rect(c["name"]) for c in TABLE["controls"] if c["kind"] != "picture"]

        def under_caption(x, y):
            return any(r["left"] <= image["left"] + x < r["left"] + r["width"] and
                       r["top"] <= image["top"] + y < r["top"] + r["height"] for r in covered)

        background = picture.getpixel((int(origin[0]) - 2, int(origin[1]) + 2))
        strokes = transparent = 0
        for y in range(gif.height):
            for x in range(gif.width):
                pixel = picture.getpixel((int(origin[0]) + x, int(origin[1]) + y))
                index = gif.getpixel((x, y))
                if index == 1:
                    strokes += pixel == (0, 0, 255)
                elif index == gif.info["transparency"] and x >= 110 and not under_caption(x, y):
                    transparent += 1
                    self.assertEqual(pixel, background, (x, y))
        self.assertGreater(strokes, 100)
        self.assertGreater(transparent, 1000)
        target = os.environ.get("VELTRANE_SCREENSHOT")
        if target:
            with open(target, "wb") as f:
                f.write(png)

    # --- the parts as they are ------------------------------------------------

    @staticmethod
    def write_measured_capacitor(folder, name="cap.s1p"):
        """A maker's one-port file of 10 pF with 0.4 nH in series, from the closed form."""
        import math
        lines = ["! 10 pF with 0.4 nH in series", "# HZ S RI R 50"]
        for k in range(1, 31):
            w = 2 * math.pi * k * 1e8
            x = w * 0.4e-9 - 1 / (w * 10e-12)
            d = 2500 + x * x
            lines.append(f"{k * 100000000} {(x * x - 2500) / d:.17g} {100 * x / d:.17g}")
        path = os.path.join(folder, name)
        with open(path, "w", encoding="ascii") as f:
            f.write("\n".join(lines) + "\n")
        return path

    def set_file(self, element_id, path):
        """Chooses a file in a file input as the browser's dialog would."""
        b = self.browser
        root = b.call("DOM.getDocument")["root"]["nodeId"]
        node = b.call("DOM.querySelector", nodeId=root, selector=f"#{element_id}")["nodeId"]
        b.call("DOM.setFileInputFiles", nodeId=node, files=[path])

    def wait_for(self, expression):
        return self.browser.evaluate(f"""new Promise((resolve) => {{
          const deadline = performance.now() + 5000;
          const poll = () => ((({expression}) || performance.now() > deadline)
            ? resolve({expression}) : setTimeout(poll, 10));
          poll();
        }})""")

    def type_part(self, element_id, text):
        """type_into a field of the Parts section, below the first screen."""
        self.browser.evaluate(f"document.getElementById('{element_id}').scrollIntoView({{block: 'center'}})")
        self.type_into(element_id, text)

    def click_part(self, element_id):
        self.browser.evaluate(f"document.getElementById('{element_id}').scrollIntoView({{block: 'center'}})")
        self.click(element_id)

    def text_of(self, element_id):
        return self.browser.evaluate(f"document.getElementById('{element_id}').textContent")

    def test_an_esl_turns_3_fo_with_the_core_s_line_and_note_and_goes_into_the_link(self):
        b = self.browser
        for element_id, text in (("freq_txt", "1.0"), ("Lp_txt", "10"), ("Cp_txt", "10")):
            self.type_part(element_id, text)
        self.click_part("calc")
        self.assertEqual(self.outputs()[9].strip(), "Cap")
        self.type_part("esl", "0.4nH")
        self.click_part("calc")
        self.assertEqual(self.outputs()[9].strip(), "Ind")
        self.assertTrue(self.text_of("cp_part").startswith("Cp: ESL 0.4 nH"), self.text_of("cp_part"))
        self.assertEqual(self.text_of("parts_lines"), "the capacitor is above its own resonance (2.52 GHz) at 3 Fo")
        self.assertTrue(self.written_link().endswith("&esl=0.4nH"), self.written_link())
        # A text the core does not take is marked as typed and said in its words.
        self.type_part("esr", "0.5x")
        self.assertEqual(b.evaluate("document.getElementById('esr').getAttribute('aria-invalid')"), "true")
        self.assertTrue(self.text_of("parts_note").startswith("Cp ESR: give the resistance in ohms"))
        self.click_part("calc")
        self.assertEqual(self.outputs(), [""] * 10)
        self.assertTrue(self.notice()["message"].startswith("Cp ESR: give the resistance in ohms"))
        self.close_notice()

    def test_a_measured_capacitor_replaces_its_field_read_in_the_page(self):
        b = self.browser
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        path = self.write_measured_capacitor(folder)
        for element_id, text in (("freq_txt", "1.0"), ("Lp_txt", "10"), ("Cp_txt", "10")):
            self.type_part(element_id, text)
        self.type_part("esl", "0.4nH")
        self.click_part("calc")
        with_esl = self.outputs()
        self.type_part("esl", "")
        # The file stands for the capacitor: its field's text is not read.
        self.type_part("Cp_txt", "not read")
        self.set_file("cp_file", path)
        self.wait_for("document.getElementById('cp_part').textContent.startsWith('Cp: measured')")
        line = self.text_of("cp_part")
        self.assertTrue(line.startswith("Cp: measured, cap.s1p ("), line)
        self.assertEqual(self.outputs()[4:], with_esl[4:])
        self.assertTrue(self.text_of("parts_lines").startswith("the capacitor is above its own resonance ("))
        self.assertEqual(b.evaluate("document.getElementById('cp_clear').disabled"), False)
        # The window's Cp field says it is not read, with the core's line.
        self.assertEqual(b.evaluate("[document.getElementById('Cp_txt').readOnly, "
                                    "document.getElementById('Cp_txt').title]"), [True, line])
        # Never in the link, never sent anywhere.
        self.assertNotIn("cap.s1p", self.written_link())
        self.assertNotIn("esl=", self.written_link())
        if os.environ.get("VELTRANE_PARTS_SCREENSHOT"):
            b.evaluate("document.getElementById('parts').scrollIntoView()")
            top = b.evaluate("document.getElementById('Form1').getBoundingClientRect().top + scrollY")
            bottom = b.evaluate("document.getElementById('parts').getBoundingClientRect().bottom + scrollY")
            width = b.evaluate("document.documentElement.scrollWidth")
            shot = b.call("Page.captureScreenshot", format="png", captureBeyondViewport=True,
                          clip={"x": 0, "y": top, "width": width, "height": bottom - top + 12, "scale": 1})
            with open(os.environ["VELTRANE_PARTS_SCREENSHOT"], "wb") as f:
                f.write(base64.b64decode(shot["data"]))
        # A harmonic outside the file's band is refused with the band.
        self.type_part("freq_txt", "1.1")
        self.click_part("calc")
        self.assertIn("3 Fo = 3.30 GHz is above the highest frequency in cap.s1p, 3.00 GHz", self.notice()["message"])
        self.close_notice()
        # Clear returns to the ideal part, its field read again.
        self.type_part("freq_txt", "1.0")
        self.click_part("cp_clear")
        self.assertEqual(self.wait_for("document.getElementById('cp_part').textContent === ''"), True)
        # The field's own text is read again, as the window reads it.
        self.assertEqual(self.outputs()[4:6], ["  10.00 nH", " Ind"])
        self.type_part("Cp_txt", "10")
        self.click_part("calc")
        self.assertEqual(self.outputs()[9].strip(), "Cap")
        self.assertEqual(b.evaluate("document.getElementById('cp_file').value"), "")
        self.assertEqual(b.evaluate("document.getElementById('Cp_txt').readOnly"), False)
        # A broken file is refused with its line.
        broken = os.path.join(folder, "broken.s1p")
        with open(broken, "w", encoding="ascii") as f:
            f.write("# HZ S RI R 50\n100000000 0.5 nan\n")
        self.set_file("cp_file", broken)
        message = self.wait_for("document.getElementById('notice').open && "
                                "document.getElementById('notice_message').textContent")
        self.assertIn("line 2", message)
        self.close_notice()

    def test_the_parts_controls_are_named_and_reached_by_tab(self):
        b = self.browser
        ids = ["cpar", "rs", "srf_l", "lp_file", "esl", "esr", "srf_c", "cp_file"]
        root = b.call("DOM.getDocument")["root"]["nodeId"]
        for element_id in ids:
            node = b.call("DOM.querySelector", nodeId=root, selector=f"#{element_id}")["nodeId"]
            ax = b.call("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"][0]
            self.assertTrue(ax["name"]["value"], element_id)
            r = b.evaluate(f"(() => {{ const r = document.getElementById('{element_id}').getBoundingClientRect();"
                           " return r.width > 0 && r.height > 0; })()")
            self.assertTrue(r, element_id)
        self.assertEqual(self.browser.evaluate(
            "document.querySelector('label[for=cp_file]').textContent"), "Load measured part\u2026")
        # Tab from the design panel's last control reaches each part's fields and file in order.
        b.evaluate("document.getElementById('design_run').focus()")
        reached = []
        for _ in range(len(ids)):
            b.press("Tab", key_code=9)
            reached.append(self.active())
        self.assertEqual(reached, ids)

    def test_zz_no_request_left_the_origin(self):
        # Runs last: every page load of the other tests is in `requests`.
        self.click("calc")
        self.assertTrue(self.requests)
        # The saved files are the page's own blobs: nothing else leaves.
        foreign = [u for u in self.requests if not u.startswith(self.server.origin + "/") and
                   not u.startswith("blob:" + self.server.origin + "/")]
        self.assertEqual(foreign, [])
        for path in ("/", "/veltrane.js", "/veltrane.wasm", "/page.js", "/circuit.gif"):
            self.assertIn(self.server.origin + path, self.requests)
        # The site holds what the page loads and nothing else (the icon, the
        # app manifest with its icons and the service worker are the
        # browser's to ask for, which it does apart from the page).
        loaded = {u[len(self.server.origin) + 1:] or "index.html" for u in self.requests}
        with open(os.path.join(SITE, "manifest.webmanifest"), encoding="utf-8") as f:
            app = {"manifest.webmanifest", "sw.js"} | {i["src"] for i in json.load(f)["icons"]}
        self.assertEqual(set(os.listdir(SITE)) - loaded - {TABLE["icon"]} - app, set())


if __name__ == "__main__":
    unittest.main(verbosity=2)
