# SPDX-License-Identifier: MIT
"""Two threads calculating at once get what each gets alone: the module keeps
no state between calls, and lets the interpreter lock go while it works."""

import threading
import time
import unittest

import veltrane

# Each thread's own inputs: different networks, so that a result that
# crossed over from the other thread would show.
WORK = {
    "first": [(f / 10, 3.3, 2.2) for f in range(1, 60)],
    "second": [("900MHz", f"{l}n7", "1p5") for l in range(1, 60)],
}
ROUNDS = 20


def expected_of(rows):
    return [(veltrane.calculate(*row).json, veltrane.sweep(row[1], row[2], 0.5, 6, 301).csv) for row in rows]


class ThreadsTest(unittest.TestCase):
    def test_two_threads_calculate_at_once(self):
        expected = {name: expected_of(rows) for name, rows in WORK.items()}
        got = {name: [] for name in WORK}
        errors = []
        start = threading.Barrier(len(WORK))

        def work(name):
            try:
                start.wait()
                for _ in range(ROUNDS):
                    got[name].append(expected_of(WORK[name]))
            except Exception as error:  # reported by the main thread
                errors.append(error)

        threads = [threading.Thread(target=work, args=(name,)) for name in WORK]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(errors, [])
        for name in WORK:
            self.assertEqual(len(got[name]), ROUNDS)
            for round_result in got[name]:
                self.assertEqual(round_result, expected[name])

    def test_sweep_lets_other_threads_run(self):
        # While one thread sweeps a million points (about a second here),
        # another keeps getting answers: the sweep does not hold the
        # interpreter lock. Held, the other thread would wake from its
        # sleep only when the sweep is over.
        started = threading.Event()
        done = threading.Event()
        answers = []

        def long_sweep():
            started.set()
            veltrane.sweep(3.3, 2.2, 0.01, 100, 1_000_000)
            done.set()

        t = threading.Thread(target=long_sweep)
        t.start()
        started.wait()
        time.sleep(0.05)  # long enough for the sweep to be under way
        while not done.is_set():
            answers.append(veltrane.calculate(1.9, 3.3, 2.2).eff2_txt)
        t.join()
        self.assertGreaterEqual(len(answers), 10)
        self.assertEqual(set(answers), {"  1.67 pF"})

    def test_yield_lets_other_threads_run(self):
        # Forty million boards (about a quarter of a second on all threads
        # here): the other thread keeps getting answers meanwhile.
        started = threading.Event()
        done = threading.Event()
        answers = []
        results = []

        def long_yield():
            started.set()
            results.append(veltrane.board_yield(1.9, 3.3, 2.2, 40_000_000, tolerance=5, seed=3))
            done.set()

        t = threading.Thread(target=long_yield)
        t.start()
        started.wait()
        time.sleep(0.02)  # long enough for the boards to be under way
        while not done.is_set():
            answers.append(veltrane.calculate(1.9, 3.3, 2.2).eff2_txt)
        t.join()
        self.assertGreaterEqual(len(answers), 10)
        self.assertEqual(set(answers), {"  1.67 pF"})
        self.assertEqual(results[0]["samples"], 40_000_000)

if __name__ == "__main__":
    unittest.main()
