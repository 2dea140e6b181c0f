# SPDX-License-Identifier: MIT
"""What the page tests share: the built site, its control table, the
reference rows, and the page's signal that it is ready."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = os.environ.get("VELTRANE_WEB_SITE", os.path.join(HERE, "../../build/web/site"))
CONTROLS = os.environ.get("VELTRANE_CONTROLS", os.path.join(HERE, "../../build/web/web/controls.json"))

with open(os.path.join(HERE, "reference_rows.json"), encoding="utf-8") as f:
    REFERENCE = json.load(f)
FIELDS = REFERENCE["fields"]
ROWS = {row["name"]: row for row in REFERENCE["rows"]}
YIELD_ROWS = {row["name"]: row for row in REFERENCE["yield"]}

# Resolves to the page's data-ready once it has one ("true", or the failure).
READY = """new Promise((resolve) => {
  const check = () => document.documentElement.dataset.ready
      ? resolve(document.documentElement.dataset.ready) : setTimeout(check, 5);
  check();
})"""

# Resolves to the address's fragment once the page has replaced it: after the
# paint and the links' files, when it has stayed the same for 100 ms.
WRITTEN_LINK = """new Promise((resolve) => requestAnimationFrame(() => {
  let seen = location.hash, same = 0;
  const deadline = performance.now() + 5000;
  const poll = () => {
    same = location.hash === seen ? same + 1 : 0;
    seen = location.hash;
    if (same >= 10 || performance.now() > deadline) resolve(seen);
    else setTimeout(poll, 10);
  };
  poll();
}))"""


def control_table():
    """The control table the page was generated from."""
    with open(CONTROLS, encoding="utf-8") as f:
        return json.load(f)
