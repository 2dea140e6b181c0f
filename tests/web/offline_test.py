#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page as an installed app in headless Chromium: its manifest, its
service worker, and a reload with the network off.

  VELTRANE_WEB_SITE=build/web/site /usr/bin/python3 tests/web/offline_test.py
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from devtools import Browser, SiteServer  # noqa: E402
from site_under_test import READY, REFERENCE, SITE  # noqa: E402

WORKER_WRITER = os.path.join(HERE, "../../web/tools/write_service_worker.cmake")
WORKER_TEMPLATE = os.path.join(HERE, "../../web/site/sw.js.in")
INITIAL = next(r for r in REFERENCE["rows"] if r["name"] == "initial_texts")
OUTPUTS = json.dumps(REFERENCE["fields"])
# Waits until the page is in the hands of an active worker.
CONTROLLED = """new Promise((resolve) => {
  const check = () => navigator.serviceWorker.controller &&
      navigator.serviceWorker.controller.state === 'activated'
      ? resolve(navigator.serviceWorker.controller.scriptURL) : setTimeout(check, 10);
  check();
})"""
CACHES = """(async () => {
  const result = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    result[name] = (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
  }
  return result;
})()"""
OFFLINE = {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
ONLINE = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}


class OfflineTest(unittest.TestCase):
    def setUp(self):
        # A copy of the site of its own: one test changes it.
        self.site = tempfile.mkdtemp(prefix="veltrane-site-")
        shutil.copytree(SITE, self.site, dirs_exist_ok=True)
        self.server = SiteServer(self.site)
        self.browser = Browser()
        for domain in ("Page", "Runtime", "Network"):
            self.browser.call(f"{domain}.enable")

    def tearDown(self):
        self.browser.close()
        self.server.close()
        shutil.rmtree(self.site, ignore_errors=True)

    def load_and_wait_for_the_worker(self):
        b = self.browser
        b.navigate(self.server.origin + "/")
        self.assertEqual(b.evaluate(READY), "true")
        self.assertEqual(b.evaluate(CONTROLLED), self.server.origin + "/sw.js")

    def reload(self):
        b = self.browser
        b.events.clear()
        b.call("Page.reload", ignoreCache=False)
        b.wait_for_event("Page.loadEventFired")

    def click_calculate(self):
        return self.browser.evaluate(f"""(() => {{
          document.getElementById('calc').click();
          return {OUTPUTS}.map((f) => document.getElementById(f).value); }})()""")

    def problems(self):
        return [e for e in self.browser.events if e["method"] == "Runtime.exceptionThrown" or
                (e["method"] == "Runtime.consoleAPICalled" and
                 e["params"]["type"] in ("error", "warning"))]

    def test_offline_reload_shows_the_page_and_calculates(self):
        b = self.browser
        self.load_and_wait_for_the_worker()
        # One cache, with everything of the site but the worker itself.
        caches = b.evaluate(CACHES)
        self.assertEqual(len(caches), 1, caches)
        expected = sorted({"/"} | {"/" + name for name in os.listdir(self.site)} - {"/sw.js"})
        self.assertEqual(list(caches.values())[0], expected)

        b.call("Network.emulateNetworkConditions", **OFFLINE)
        self.server.paths.clear()
        self.reload()
        self.assertEqual(b.evaluate(READY), "true")
        responses = [e["params"]["response"] for e in b.events
                     if e["method"] == "Network.responseReceived"]
        self.assertGreaterEqual(len(responses), 5)
        self.assertEqual([r["url"] for r in responses if not r.get("fromServiceWorker")], [])
        self.assertEqual(self.server.paths, [])
        self.assertEqual(self.click_calculate(), INITIAL["texts"])
        self.assertEqual(self.problems(), [])

        # With the server gone too, a new visit still opens the page.
        self.server.close()
        b.call("Network.emulateNetworkConditions", **ONLINE)
        b.navigate(self.server.origin + "/index.html")
        self.assertEqual(b.evaluate(READY), "true")
        self.assertEqual(self.click_calculate(), INITIAL["texts"])
        # The yield too, made by the module's second instance in the page's worker.
        b.evaluate("for (const id of ['tol_lp', 'tol_cp']) document.getElementById(id).value = '5'")
        self.click_calculate()
        self.assertEqual(b.evaluate("""new Promise((resolve) => {
          const check = () => document.getElementById('yield_heading').textContent
              ? resolve(document.getElementById('yield_heading').textContent) : setTimeout(check, 10);
          check();
        })"""), REFERENCE["yield"][0]["heading"])
        self.assertEqual(self.problems(), [])
        self.server = SiteServer(self.site)  # for tearDown

    def test_online_the_cache_answers_first(self):
        b = self.browser
        self.load_and_wait_for_the_worker()
        # A file changed on the server without a new worker is not fetched.
        with open(os.path.join(self.site, "page.css"), "a", encoding="utf-8") as f:
            f.write("/* changed on the server */\n")
        self.server.paths.clear()
        self.reload()
        self.assertEqual(b.evaluate(READY), "true")
        self.assertNotIn("changed on the server",
                         b.evaluate("fetch('page.css').then((answer) => answer.text())"))
        self.assertEqual([p for p in self.server.paths if p != "/sw.js"], [])

    def test_without_the_worker_an_offline_reload_fails(self):
        # The offline test cannot pass by accident: the network is really off.
        b = self.browser
        b.call("Network.setBypassServiceWorker", bypass=True)
        b.navigate(self.server.origin + "/")
        self.assertEqual(b.evaluate(READY), "true")
        b.call("Network.emulateNetworkConditions", **OFFLINE)
        self.reload()
        failed = [e["params"]["errorText"] for e in b.events
                  if e["method"] == "Network.loadingFailed"]
        self.assertIn("net::ERR_INTERNET_DISCONNECTED", failed)

    def test_a_new_version_replaces_the_old_cache(self):
        b = self.browser
        self.load_and_wait_for_the_worker()
        old = list(b.evaluate(CACHES))
        # A change to one file of the site makes a new version of the worker.
        with open(os.path.join(self.site, "page.css"), "a", encoding="utf-8") as f:
            f.write("/* the next version */\n")
        subprocess.run(["cmake", f"-DSITE={self.site}", f"-DTEMPLATE={WORKER_TEMPLATE}",
                        "-P", WORKER_WRITER], check=True)
        self.reload()
        self.assertEqual(b.evaluate(READY), "true")
        new = b.evaluate("""new Promise((resolve) => {
          const check = async () => {
            const names = await caches.keys();
            if (names.length === 1 && names[0] !== %s) resolve(names);
            else setTimeout(check, 10);
          };
          check();
        })""" % json.dumps(old[0]))
        self.assertEqual(len(new), 1)
        self.assertNotEqual(new, old)
        # Offline, the next load has the new file.
        b.call("Network.emulateNetworkConditions", **OFFLINE)
        self.reload()
        self.assertEqual(b.evaluate(READY), "true")
        css = b.evaluate("fetch('page.css').then((answer) => answer.text())")
        self.assertIn("the next version", css)
        self.assertEqual(self.click_calculate(), INITIAL["texts"])

    def test_installable_with_its_manifest(self):
        b = self.browser
        self.load_and_wait_for_the_worker()
        self.assertEqual(b.call("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = b.call("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        self.assertEqual(manifest["url"], self.server.origin + "/manifest.webmanifest")
        app = json.loads(manifest["data"])
        self.assertEqual([app["name"], app["short_name"], app["display"]],
                         ["Veltrane", "Veltrane", "standalone"])
        self.assertEqual([app["start_url"], app["scope"]], ["./", "./"])
        self.assertTrue(app["theme_color"].startswith("#") and app["background_color"].startswith("#"))
        # Each icon is a PNG of the size it claims.
        for icon in app["icons"]:
            size = b.evaluate(f"""(async () => {{
              const image = await createImageBitmap(await (await fetch('{icon["src"]}')).blob());
              return `${{image.width}}x${{image.height}}`; }})()""")
            self.assertEqual(size, icon["sizes"])
        self.assertEqual(sorted(i["sizes"] for i in app["icons"]), ["192x192", "512x512"])

    def test_the_policy_allows_the_manifest_and_nothing_from_another_origin(self):
        b = self.browser
        b.navigate(self.server.origin + "/")
        policy = b.evaluate("document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
        directives = {d.split()[0]: d.split()[1:] for d in policy.split(";") if d.strip()}
        self.assertEqual(directives["default-src"], ["'none'"])
        self.assertEqual(directives["manifest-src"], ["'self'"])
        allowed = {"'self'", "'none'", "'wasm-unsafe-eval'"}
        self.assertEqual({s for sources in directives.values() for s in sources} - allowed, set())


if __name__ == "__main__":
    unittest.main(verbosity=2)
