// SPDX-License-Identifier: MIT
// The installed npm package against veltrane-calc: the same calls give the
// same JSON, CSV and files, to the byte. Run by package_install.mjs in a
// project where the tarball was installed; package_rows.json holds what the
// native veltrane-calc gives (written by make_package_rows.py).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { test } from 'node:test';

import * as veltrane from 'veltrane';

const rows = JSON.parse(readFileSync(process.env.VELTRANE_PACKAGE_ROWS, 'utf8'));
const installed = dirname(createRequire(import.meta.url).resolve('veltrane'));
const differs = 'differs from the native veltrane-calc (see make_package_rows.py)';

test('the package is an ES module with its declarations and the .wasm beside it', () => {
  const manifest = JSON.parse(readFileSync(join(installed, 'package.json'), 'utf8'));
  assert.equal(manifest.type, 'module');
  assert.equal(manifest.version, '1.0.0');
  assert.match(readFileSync(join(installed, manifest.types), 'utf8'), /export function calculate\(/);
  assert.equal(readFileSync(join(installed, 'veltrane.wasm')).subarray(0, 4).toString('latin1'), '\0asm');
  // Nothing of Node's at the top level, so that a browser or a bundler takes it.
  for (const file of ['index.js', 'veltrane.js']) {
    const source = readFileSync(join(installed, file), 'utf8');
    const imports = [...source.matchAll(/^import .* from '([^']+)';$/gm)].map((m) => m[1]);
    assert.deepEqual(imports, file === 'index.js' ? ['./veltrane.js'] : [], file);
    assert.doesNotMatch(source, /\brequire\(/, file);
  }
});

// A result as the CLI's line holds it: texts, error and numbers.
function assertSameResult(result, line) {
  const data = JSON.parse(line);
  assert.equal(result.json, line);
  assert.deepEqual(result.toJSON(), data);
  for (const name of veltrane.TEXT_NAMES) assert.equal(result[name], data[name], name);
  assert.deepEqual(result.texts, Object.fromEntries(veltrane.TEXT_NAMES.map((n) => [n, data[n]])));
  assert.equal(result.error, data.error);
  assert.equal(result.ok, data.error === null);
  assert.deepEqual(result.inputs, data.inputs);
  assert.deepEqual(result.harmonics, data.harmonics);
  const members = { resonanceGhz: 'resonance_ghz', zeroPhaseGhz: 'zero_phase_ghz', peakGhz: 'peak_ghz',
                    unloadedQ: 'unloaded_q', bandwidthGhz: 'bandwidth_ghz', loadedQ: 'loaded_q',
                    loadedBandwidthGhz: 'loaded_bandwidth_ghz', tolerance: 'tolerance',
                    resonanceRangeGhz: 'resonance_range_ghz' };
  for (const [member, name] of Object.entries(members)) assert.deepEqual(result[member], data[name] ?? null, member);
}

// A row's value: {"bytes": [...]} stands for a Uint8Array.
const value = (v) => (v !== null && typeof v === 'object' ? Uint8Array.from(v.bytes) : v);

for (const row of rows.calculate) {
  test(`calculate: ${row.name}`, () => {
    const call = () => veltrane.calculate(...row.args.map(value), row.options);
    const data = JSON.parse(row.line);
    const unread = ['freq_ghz', 'lp_nh', 'cp_pf'].findIndex((k) => data.inputs[k] === null);
    if (unread >= 0 && row.status === 1) {
      // A field the reader refuses: the message, the field and the texts
      // produced before it are the CLI's.
      assert.throws(call, (error) => {
        assert.ok(error instanceof veltrane.InputError && error instanceof RangeError);
        assert.equal(error.message, data.error);
        assert.equal(error.field, unread);
        assert.equal(error.fieldName, veltrane.FIELD_NAMES[unread]);
        assertSameResult(error.result, row.line);
        return true;
      }, differs);
      return;
    }
    assertSameResult(call(), row.line);
    assert.equal(row.status, data.error === null ? 0 : 1);
  });
}

test('a text with a lone surrogate is read as its bytes, the surrogate named, nothing after it lost', () => {
  const bytes = rows.calculate.find((row) => row.name === "refused: a lone surrogate's bytes");
  assert.throws(() => veltrane.calculate('1.9', '3.3\uD800x', '2.2'), (error) => {
    assert.equal(error.result.json, bytes.line);
    assert.match(error.message, /byte 0xED is not UTF-8/);
    return true;
  });
});

test('a result prints as the table veltrane-calc prints', () => {
  const shown = String(veltrane.calculate('1.9', '3.3', '2.2'));
  assert.match(shown, /^ +Fo +2 Fo +3 Fo\nHarmonics +1\.90 +3\.80 +5\.70\n/);
  assert.ok(!shown.endsWith('\n'));
  const stopped = veltrane.calculate('0', '3.3', '2.2');
  assert.ok(String(stopped).endsWith(`\nError: ${stopped.error}`));
  assert.match(String(veltrane.calculate('1.9', '3.3', '2.2', { tolerance: 5 })), /\nTolerance: Lp ±5 %, Cp ±5 %/);
});

test('values that are no text or finite number are refused before the core', () => {
  for (const value of [NaN, Infinity, -Infinity]) {
    assert.throws(() => veltrane.calculate(1.9, value, 2.2), (e) => e instanceof RangeError &&
                  !(e instanceof veltrane.InputError), String(value));
  }
  for (const value of [true, null, undefined, [1.9], {}]) {
    assert.throws(() => veltrane.calculate(value, 3.3, 2.2), TypeError, String(value));
  }
});

test('options veltrane-calc refuses are refused with its words', () => {
  const cases = [
    [{ ql: 0 }, /^ql: give the quality factor, a finite number above 0, not '0'$/],
    [{ qc: 'high' }, /^qc: give the quality factor/],
    // A number is quoted as the text it was read as: C++'s shortest form, as Python's.
    [{ ql: -1e-7 }, /^ql: give the quality factor, a finite number above 0, not '-1e-07'$/],
    [{ tolerance: 100 }, /^tolerance: give a percentage from 0 to below 100, not '100'$/],
    [{ tolerance: [1, 2, 3] }, /^tolerance: give PCT, or \[LPCT, CPCT\]$/],
  ];
  for (const [options, message] of cases) {
    assert.throws(() => veltrane.calculate(1.9, 3.3, 2.2, options),
                  (e) => e instanceof RangeError && !(e instanceof veltrane.InputError) && message.test(e.message),
                  JSON.stringify(options));
  }
});

// The CLI's CSV as columns: numbers (NaN for an empty cell), types as texts.
function csvColumns(csv) {
  const [header, ...lines] = csv.trimEnd().split('\n').map((line) => line.split(','));
  return Object.fromEntries(header.map((name, i) => [name, lines.map((cells) =>
    (name === 'type' ? cells[i] : cells[i] === '' ? NaN : Number(cells[i])))]));
}

const kSweepColumns = { freq_ghz: 'freqGhz', susceptance_ms: 'susceptanceMs', reactance_ohm: 'reactanceOhm',
                        impedance_ohm: 'impedanceOhm', type: 'type', capacitance_pf: 'capacitancePf',
                        inductance_nh: 'inductanceNh' };

for (const row of rows.sweep) {
  test(`sweep: ${row.name}`, () => {
    const swept = veltrane.sweep(...row.args, row.options);
    assert.equal(swept.csv, row.csv, differs);
    assert.equal(swept.failure === null, row.status === 0);
    const columns = csvColumns(row.csv);
    assert.deepEqual(Object.keys(columns), Object.keys(kSweepColumns));
    assert.equal(swept.length, columns.freq_ghz.length);
    for (const [name, member] of Object.entries(kSweepColumns)) {
      if (name !== 'type') assert.ok(swept[member] instanceof Float64Array, member);
      assert.deepEqual([...swept[member]], columns[name], member);
    }
  });
}

test('sweeps that are not valid are refused', () => {
  for (const args of [[3.3, 2.2, 3, 1, 5], [3.3, 2.2, 1, 3, 1], [3.3, 2.2, 0, 3, 5], [3.3, 2.2, '1:2', 3, 5],
                      [3.3, 2.2, 1, 3, 2.5], [3.3, 2.2, 1, 3, 1e12]]) {
    assert.throws(() => veltrane.sweep(...args), (e) => e instanceof RangeError &&
                  !(e instanceof veltrane.InputError), JSON.stringify(args));
  }
  assert.throws(() => veltrane.sweep('3.3', '2.2 nH', 1, 3, 5), (e) => e instanceof veltrane.InputError &&
                e.field === 2);
});

for (const row of rows.design) {
  test(`design: ${row.name}`, () => {
    const found = veltrane.design(...row.args, row.options);
    assert.deepEqual(found, row.object, differs);
    assert.equal(found.error === null, row.status === 0);
  });
}

test('designs veltrane-calc refuses as usage errors are refused', () => {
  for (const [args, options] of [[['2.4', 2.4, 3.3, null], {}], [['fres=2.4', 2.4, 3.3, 2.2], {}],
                                 [['fres=2.4', 2.4, 3.3, null], { series: 'E7' }]]) {
    assert.throws(() => veltrane.design(...args, options), RangeError, JSON.stringify([args, options]));
  }
});

for (const row of rows.yield) {
  test(`boardYield: ${row.name}`, () => {
    assert.deepEqual(veltrane.boardYield(...row.args, row.options), row.yield, differs);
  });
}

test('yields veltrane-calc refuses are refused with its reasons', () => {
  const refused = (pattern) => (e) => e instanceof RangeError && !(e instanceof veltrane.InputError) &&
    pattern.test(e.message);
  const network = ['1.9', '3.3', '2.2'];
  for (const [samples, options, pattern] of [
    [1000, {}, /^yield: give the tolerance/],
    [0, { tolerance: 5 }, /^samples: give the number of boards, a whole number from 1 to 1000000000, not '0'$/],
    [1.5, { tolerance: 5 }, /^samples: .*, not '1.5'$/],
    [1000000001, { tolerance: 5 }, /^samples: /],
    [1000, { tolerance: 100 }, /^tolerance: /],
    [1000, { tolerance: 5, distribution: 'cauchy' }, /^distribution: give uniform or normal, not 'cauchy'$/],
    [1000, { tolerance: 5, seed: -1 }, /^seed: /],
    [1000, { tolerance: 5, window: '2fo=1:2' }, /^window: The window "2fo=1:2" has no unit/],
    [1000, { tolerance: 5, window: ['2fo=1pF:2pF', '2fo=1pF:3pF'] }, /^window: a second window at 2 Fo: /],
    [1000, { tolerance: 5, window: '2fo=1nH:2nH' }, /^The window at 2 Fo is in nH, but the network acts there /],
  ]) {
    assert.throws(() => veltrane.boardYield(...network, samples, options), refused(pattern),
                  JSON.stringify([samples, options]));
  }
  assert.throws(() => veltrane.boardYield(0, 3.3, 2.2, 1000, { tolerance: 5 }), refused(/^The frequency is 0\./));
  assert.throws(() => veltrane.boardYield(1.9, '3.3x', 2.2, 1000, { tolerance: 5 }),
                (e) => e instanceof veltrane.InputError && e.field === 1);
  assert.throws(() => veltrane.boardYield(1.9, 3.3, 2.2, null, { tolerance: 5 }), TypeError);
});

for (const row of rows.files) {
  test(`${row.function}: ${row.name}`, () => {
    assert.equal(veltrane[row.function](...row.args, row.options), row.file, differs);
  });
}

test('files that cannot be made say why', () => {
  const exportError = (pattern) => (e) => e instanceof veltrane.ExportError && pattern.test(e.message);
  assert.throws(() => veltrane.touchstone(0, 3.3, 2.2), exportError(/FREQ\/10/));
  assert.throws(() => veltrane.spice(null, -3.3, 2.2), exportError(/^no SPICE subcircuit written: /));
  assert.throws(() => veltrane.reactanceChartSvg(0, 3.3, 2.2), exportError(/stopped before the network/));
  assert.throws(() => veltrane.smithChartSvg(0, 3.3, 2.2), exportError(/stopped before the network/));
  assert.throws(() => veltrane.touchstone(1.9, '3.3 pF', 2.2), (e) => e instanceof veltrane.InputError &&
                e.field === 1);
  for (const options of [{ ports: 3 }, { ports: 1.5 }, { z0: 0 }, { start: 1 }]) {
    assert.throws(() => veltrane.touchstone(1.9, 3.3, 2.2, options), (e) => e instanceof RangeError &&
                  !(e instanceof veltrane.ExportError), JSON.stringify(options));
  }
});

test('the page\'s binding is the same module', () => {
  const page = veltrane.binding.calculate(['1.9', '3.3', '2.2']);
  const result = veltrane.calculate('1.9', '3.3', '2.2');
  for (const name of veltrane.TEXT_NAMES) assert.equal(page[name], result[name], name);
});
