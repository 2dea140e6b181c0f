// SPDX-License-Identifier: MIT
// The WebAssembly module exactly as the page loads it, under Node:
//   VELTRANE_WEB_SITE=build/web/site node --test tests/web/module.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.VELTRANE_WEB_SITE ?? join(here, '../../build/web/site');
const reference = JSON.parse(readFileSync(join(here, 'reference_rows.json'), 'utf8'));
const { default: createVeltrane } = await import(pathToFileURL(join(site, 'veltrane.js')));
// The page's build fetches its .wasm; here it is handed over, so no fetch is needed.
const veltrane = await createVeltrane({ wasmBinary: readFileSync(join(site, 'veltrane.wasm')) });

// What calculate() gives for the texts, without the numbers it hands on to
// chart() and exports().
function calculated(texts) {
  const { values, quality, ...shown } = veltrane.calculate(texts);
  return shown;
}
// The charts and the files of a calculation, as the page asks for them.
// The tolerance of each part; one text given is both parts'.
const chartOf = (texts, lp = '', cp = lp) => veltrane.chart(veltrane.calculate(texts), lp, cp);
const exportsOf = (texts) => veltrane.exports(veltrane.calculate(texts));

// What a row expects of calculate(): the produced texts, the others empty.
function expected(row) {
  const produced = row.texts.findIndex((t) => t === null);
  const texts = Object.fromEntries(reference.fields.map((f, i) => [f, row.texts[i] ?? '']));
  return { ...texts, produced: produced < 0 ? 10 : produced, failure: row.failure,
           message: row.message };
}

test('displayOrder names the ten fields in the order they are written', () => {
  assert.deepEqual(veltrane.displayOrder(), reference.fields);
});

// reference_rows.json holds what the native veltrane-calc gives; after a
// deliberate change of the core, write it again with make_reference_rows.py.
for (const row of reference.rows) {
  test(`reference row ${row.name}`, () => {
    assert.deepEqual(calculated(row.inputs), expected(row),
                     'differs from the native build (see make_reference_rows.py)');
  });
}

test('the rows veltrane-calc is tested with give its texts and messages', () => {
  const cli = join(here, '../cli');
  const inputs = readFileSync(join(cli, 'golden_input.tsv'), 'utf8').split('\n').slice(0, -1);
  const outputs = readFileSync(join(cli, 'golden_expected.jsonl'), 'utf8').trim().split('\n');
  assert.equal(inputs.length, outputs.length);
  inputs.forEach((line, i) => {
    const texts = line.replace(/\r$/, '').split('\t');
    while (texts.length < 3) texts.push('');
    const want = JSON.parse(outputs[i]);
    const got = veltrane.calculate(texts);
    for (const f of reference.fields) assert.equal(got[f], want[f] ?? '', `line ${i + 1}: ${f}`);
    assert.equal(got.message, want.error ?? '', `line ${i + 1}: message`);
  });
});

test('the input fields are the control table\'s, in the order calculate() takes them', () => {
  const controls = process.env.VELTRANE_CONTROLS ?? join(here, '../../build/web/web/controls.json');
  const table = JSON.parse(readFileSync(controls, 'utf8'));
  const marked = table.controls.filter((c) => c.input !== null);
  assert.deepEqual([...veltrane.inputNames()].sort(), marked.map((c) => c.name).sort());
  assert.deepEqual([...veltrane.inputNames()], ['freq_txt', 'Lp_txt', 'Cp_txt']);
});

test('texts of any length and any characters are read, not refused or cut', () => {
  const long = `1.9${'0'.repeat(2_000_000)}`;
  assert.equal(veltrane.calculate([long, '3.3', '2.2']).fo_txt, '  1.90');
  const odd = veltrane.calculate(['１.９ ✓', '3.3\u{1F50C}', '\uD800']);
  assert.equal(typeof odd.message, 'string');
  assert.deepEqual(veltrane.calculate(['1.9', '3.3', '2.2']),
                   veltrane.calculate(['1.9', '3.3', '2.2']));
});

test('the chart is the one veltrane-calc draws, byte for byte', () => {
  const golden = (path) => readFileSync(join(here, path), 'utf8');
  assert.equal(chartOf(['1.9', '3.3', '2.2'], '').svg, golden('../../docs/chart.svg'));
  assert.equal(chartOf(['1.84', '3.3', '2.2'], '5').svg,
               golden('../cli/chart_near_resonance.svg'));
  // No chart when the calculation stops before the network.
  assert.equal(chartOf(['0', '3.3', '2.2'], '5').svg, '');
  assert.equal(chartOf(['0', '3.3', '2.2'], '5').error, 'The calculation stopped before the network.');
  // The labels are the texts of the calculation handed over, not of another run.
  const given = veltrane.calculate(['1.9', '3.3', '2.2']);
  given.eff_txt = '  9.99 pF';
  assert.match(veltrane.chart(given, '', '').svg, /9\.99 pF/);
});

test('each part has its tolerance field: a percentage from 0 to below 100, read as a field reads a number', () => {
  const rows = [['', 'none'], ['  ', 'none'], ['5', 'valid'], ['5%', 'valid'], ['0,5', 'valid'],
                ['5,10', 'valid'], ['0', 'valid'], [' 99.9 ', 'valid'], ['-5', 'invalid'],
                ['100', 'invalid'], ['abc', 'invalid'], ['5, 10', 'invalid'], ['5,5,5', 'invalid'],
                ['1e400', 'invalid'], ['inf', 'invalid'], ['nan', 'invalid'], ['5 percent', 'valid'],
                ['pct5', 'invalid']];
  for (const [text, status] of rows) {
    const drawn = chartOf(['1.9', '3.3', '2.2'], text, '');
    assert.equal(drawn.tol_lp, status, JSON.stringify(text));
    assert.equal(drawn.tol_cp, 'none', JSON.stringify(text));
    assert.equal(chartOf(['1.9', '3.3', '2.2'], '', text).tol_cp, status, JSON.stringify(text));
  }
  // A decimal comma, never a pair: "0,5" is 0.5 % and "5,10" is 5.1 %.
  assert.equal(chartOf(['1.9', '3.3', '2.2'], '0,5').toleranceNote, 'Lp \u00B10.5 %, Cp \u00B10.5 %');
  assert.equal(chartOf(['1.9', '3.3', '2.2'], '5,10', '').toleranceNote, 'Lp \u00B15.1 %, Cp \u00B10 %');
  assert.equal(chartOf(['1.9', '3.3', '2.2'], '5', '100').toleranceNote,
               "Cp tolerance: give a percentage from 0 to below 100, or leave it blank, not '100'.");
  const band = (lp, cp) => chartOf(['1.9', '3.3', '2.2'], lp, cp).svg.includes('±');
  assert.equal(band('2', '5'), true);
  assert.equal(band('', '5'), true);
  assert.equal(band('-5', '5'), false);
  assert.deepEqual(veltrane.extraNames(), ['tol_lp', 'tol_cp', 'ql', 'qc']);
});

test('design finds the parts veltrane-calc finds, with the same texts', () => {
  const golden = JSON.parse(readFileSync(join(here, '../cli/design_pairs_expected.jsonl'), 'utf8'));
  const found = veltrane.design('2fo=1.5pF', ['1.9', '', ''], 'E12', 'both');
  assert.equal(found.failure, 'none');
  assert.equal(found.exact, '');
  assert.equal(found.candidates.length, golden.candidates.length);
  found.candidates.forEach((c, i) => {
    const want = golden.candidates[i];
    assert.equal(Number(c.lpText), want.lp_nh, `candidate ${i}: Lp`);
    assert.equal(Number(c.cpText), want.cp_pf, `candidate ${i}: Cp`);
    assert.equal(c.errorPercent, want.error_percent, `candidate ${i}: error`);
    const texts = veltrane.calculate(['1.9', c.lpText, c.cpText]);
    for (const f of reference.fields) assert.equal(texts[f], want.texts[f], `candidate ${i}: ${f}`);
  });
  assert.equal(found.candidates[0].text, 'Lp 5.6 nH, Cp 1.8 pF: 2 Fo 1.49 pF Cap, -0.883 %');
});

test('design with one part given: the exact part and its standard neighbours', () => {
  const found = veltrane.design('fres=2.4GHz', ['2.4', '3.3', 'anything'], 'E24', 'cp');
  assert.equal(found.failure, 'none');
  assert.equal(found.exact, 'Lp 3.3 nH, Cp 1.33261 pF');
  assert.deepEqual(found.candidates.map((c) => [c.lpText, c.cpText]), [['3.3', '1.3'], ['3.3', '1.5']]);
  assert.deepEqual(found.candidates[0].fields, [['Lp_txt', '3.3'], ['Cp_txt', '1.3']]);
  const lp = veltrane.design('fo=12nH', ['1.9', 'x', '2.2'], 'E24', 'lp');
  assert.deepEqual(lp.candidates.map((c) => c.lpText), ['2.4', '2.7']);
});

test('design refusals say why', () => {
  const cases = [
    [['2fo=1.5', ['1.9', '', ''], 'E24', 'both'], 'bad_target', 'has no unit'],
    [['fo=3pF', ['1.9', '', '2.2'], 'E24', 'lp'], 'unreachable', 'less than 2.2 pF'],
    [['fo=12nH', ['1.9', '', '0'], 'E24', 'lp'], 'bad_input', 'Cp (pF) is not above 0'],
    [['fo=12nH', ['', '', ''], 'E6', 'both'], 'bad_input', 'Freq (GHz) holds no number'],
  ];
  for (const [args, failure, message] of cases) {
    const found = veltrane.design(...args);
    assert.equal(found.failure, failure, args[0]);
    assert.match(found.message, new RegExp(message.replace(/[()]/g, '\\$&')), args[0]);
    assert.equal(found.candidates.length, 0);
  }
  assert.deepEqual([...veltrane.seriesNames()], ['E6', 'E12', 'E24', 'E48', 'E96', 'E192']);
});

test('the exports are the files veltrane-calc writes, byte for byte', () => {
  const golden = (name) => readFileSync(join(here, '../cli', name), 'utf8');
  const files = exportsOf(['1.9', '3.3', '2.2']);
  assert.equal(files.s1p.text, golden('lc_expected.s1p'));
  assert.equal(files.s2p.text, golden('lc_expected.s2p'));
  assert.equal(files.spice.text, golden('lc_expected.cir'));
  assert.equal(files.csv.text, golden('lc_sweep_expected.csv'));
  for (const name of ['s1p', 's2p', 'spice', 'csv']) assert.equal(files[name].error, '', name);
});

test('an export that cannot be made says why', () => {
  const unread = exportsOf(['1.9', '2.2pF', '2.2']);
  for (const name of ['s1p', 's2p', 'spice', 'csv']) {
    assert.equal(unread[name].text, '', name);
    assert.match(unread[name].error, /^Lp \(nH\) holds "pF"/, name);
  }
  const opposite = exportsOf(['1.9', '-3.3', '2.2']);
  assert.equal(opposite.spice.error, 'Exactly one of Lp and Cp is negative. Give Lp and Cp the same sign.');
  assert.match(opposite.s1p.error, /^201 of the frequencies are not calculated: exactly one of Lp/);
  const noFrequency = exportsOf(['0', '3.3', '2.2']);
  assert.equal(noFrequency.s1p.text, '');
  assert.notEqual(noFrequency.csv.error, '');
  assert.notEqual(noFrequency.spice.text, '');
});

test('with QL and QC after the texts, the texts are the lossy ones veltrane-calc gives', () => {
  const cli = join(here, '../cli');
  const inputs = readFileSync(join(cli, 'golden_input.tsv'), 'utf8').split('\n').slice(0, -1);
  const outputs = readFileSync(join(cli, 'golden_lossy.jsonl'), 'utf8').trim().split('\n');
  assert.equal(inputs.length, outputs.length);
  inputs.forEach((line, i) => {
    const texts = line.replace(/\r$/, '').split('\t');
    while (texts.length < 3) texts.push('');
    const want = JSON.parse(outputs[i]);
    const got = veltrane.calculate([...texts, '', '', '40', '200']);
    for (const f of reference.fields) assert.equal(got[f], want[f] ?? '', `line ${i + 1}: ${f}`);
    assert.equal(got.message, want.error ?? '', `line ${i + 1}: message`);
  });
  // Blank factors leave the part lossless.
  for (const q of [['', ''], [' ', '\t']]) {
    assert.deepEqual(calculated(['1.9', '3.3', '2.2', '', '', ...q]), calculated(['1.9', '3.3', '2.2']),
                     JSON.stringify(q));
  }
});

test('chart() gives the lossy lines veltrane-calc prints after its table', () => {
  const table = readFileSync(join(here, '../cli/table_lossy_expected.txt'), 'utf8').split('\n');
  const after = table.findIndex((line) => line.startsWith('Resonant Freq')) + 1;
  const want = table.slice(after).filter(Boolean);
  assert.equal(want.length, 4);
  const drawn = veltrane.chart(veltrane.calculate(['1.9', '3.3', '2.2', '', '', '40', '200']), '', '');
  assert.deepEqual(drawn.lossyLines.map(([caption, value]) => `${caption}: ${value}`), want);
  assert.deepEqual(chartOf(['1.9', '3.3', '2.2']).lossyLines, []);
});

test('a QL, QC or tolerance that cannot be read refuses the calculation, never lossless', () => {
  const rule = 'give the quality factor, a finite number above 0, or leave it blank';
  const tolerance = (caption) => `${caption} tolerance: give a percentage from 0 to below 100, or leave it blank`;
  const rows = [
    { name: 'letters for QL', extras: ['', '', 'abc', ''], message: `QL: ${rule}, not 'abc'.` },
    { name: 'a unit after QC', extras: ['', '', '', '40x'], message: `QC: ${rule}, not '40x'.` },
    { name: 'zero and negative', extras: ['', '', '0', '-1'],
      message: `QL: ${rule}, not '0'. QC: ${rule}, not '-1'.` },
    { name: 'infinity', extras: ['', '', 'inf', ''], message: `QL: ${rule}, not 'inf'.` },
    { name: 'a Cp tolerance of 100 %', extras: ['5', '100', '40', ''],
      message: `${tolerance('Cp')}, not '100'.` },
    { name: 'an Lp tolerance with a unit', extras: ['5x', '', '', ''],
      message: `${tolerance('Lp')}, not '5x'.` },
    { name: 'an older pair with a blank', extras: ['5, 10', '', '', ''],
      message: `${tolerance('Lp')}, not '5, 10'.` },
  ];
  for (const row of rows) {
    const got = veltrane.calculate(['1.9', '3.3', '2.2', ...row.extras]);
    assert.equal(got.failure, 'not_understood', row.name);
    assert.equal(got.message, row.message, row.name);
    assert.equal(got.produced, 0, row.name);
    for (const f of reference.fields) assert.equal(got[f], '', `${row.name}: ${f}`);
    assert.equal(veltrane.chart(got, '', '').svg, '', row.name);
    assert.equal(veltrane.chart(got, '', '').error, row.message, row.name);
    assert.equal(veltrane.exports(got).s1p.error, row.message, row.name);
  }
});

test('a QL with a decimal comma is read as a field reads it', () => {
  const comma = veltrane.calculate(['1.9', '3.3', '2.2', '', '', '4,5', '']);
  const point = veltrane.calculate(['1.9', '3.3', '2.2', '', '', '4.5', '']);
  const lossless = veltrane.calculate(['1.9', '3.3', '2.2']);
  assert.deepEqual(comma, point);
  assert.notEqual(comma.eff_txt, lossless.eff_txt);
});

test('the QL and QC fields take a finite number above 0, or blank for lossless', () => {
  const rows = [['', 'none'], ['  ', 'none'], ['40', 'valid'], [' 2.5e2 ', 'valid'], ['0.5', 'valid'],
                ['0', 'invalid'], ['-40', 'invalid'], ['1e400', 'invalid'], ['40x', 'invalid'],
                ['nan', 'invalid'], ['40,5', 'valid'], ['Q40', 'invalid']];
  for (const [text, status] of rows) {
    const read = veltrane.readFields('', '', text, text);
    assert.equal(read.ql, status, JSON.stringify(text));
    assert.equal(read.qc, status, JSON.stringify(text));
    assert.equal(read.qualityNote === '', status !== 'invalid', JSON.stringify(text));
  }
  assert.equal(veltrane.readFields('', '', '40x', '').qualityNote,
               "QL: give the quality factor, a finite number above 0, or leave it blank, not '40x'.");
});

test('a link gives the fields it holds, and says what it holds that is not understood', () => {
  assert.deepEqual(veltrane.linkKeys(), [['freq', 'freq_txt'], ['Lp', 'Lp_txt'], ['Cp', 'Cp_txt'],
                                         ['tol_lp', 'tol_lp'], ['tol_cp', 'tol_cp'], ['ql', 'ql'],
                                         ['qc', 'qc'], ['cpar', 'cpar'], ['rs', 'rs'], ['srf_l', 'srf_l'],
                                         ['esl', 'esl'], ['esr', 'esr'], ['srf_c', 'srf_c']]);
  const keys = 'a link gives freq, Lp, Cp, tol_lp, tol_cp, ql, qc, cpar, rs, srf_l, esl, esr and srf_c.';
  const apart = "is not understood: give each part's tolerance apart, as tol_lp and tol_cp.";
  const inputs = [['freq_txt', '1.0'], ['Lp_txt', '3.3'], ['Cp_txt', '2.2']];
  const rows = [
    { name: 'complete', link: '#freq=1.0&Lp=3.3&Cp=2.2&tol_lp=0%2C5&tol_cp=10',
      texts: [...inputs, ['tol_lp', '0,5'], ['tol_cp', '10']], message: '' },
    { name: 'an older tol of one number sets both', link: '#freq=1.0&Lp=3.3&Cp=2.2&tol=5',
      texts: [...inputs, ['tol_lp', '5'], ['tol_cp', '5']], message: '' },
    { name: 'an older pair is never read as 5.1 %', link: '#freq=1.0&Lp=3.3&Cp=2.2&tol=5%2C10',
      texts: inputs, message: `The link's 'tol=5%2C10' ${apart}` },
    { name: 'an older pair unescaped', link: '#freq=1.0&Lp=3.3&Cp=2.2&tol=0,5',
      texts: inputs, message: `The link's 'tol=0,5' ${apart}` },
    { name: 'no fragment', link: '', texts: [], message: '' },
    { name: 'a parasitic as typed', link: '#freq=1.0&Lp=3.3&Cp=2.2&esl=0.4nH',
      texts: [...inputs, ['esl', '0.4nH']], message: '' },
    { name: 'an input missing', link: '#freq=1.0&Lp=3.3',
      texts: [['freq_txt', '1.0'], ['Lp_txt', '3.3']],
      message: 'The link gives no Cp: that field keeps its text.' },
    { name: 'a key repeated', link: '#freq=1.0&freq=2&Lp=3.3&Cp=2.2',
      texts: [['freq_txt', '1.0'], ['Lp_txt', '3.3'], ['Cp_txt', '2.2']],
      message: "The link gives freq twice: the first, '1.0', is used." },
    { name: 'an unknown key', link: '#freq=1.0&Lp=3.3&Cp=2.2&x=1',
      texts: [['freq_txt', '1.0'], ['Lp_txt', '3.3'], ['Cp_txt', '2.2']],
      message: `The link's 'x=1' is not understood: ${keys}` },
    { name: 'no equals sign', link: '#freq=1.0&Lp&Cp=2.2',
      texts: [['freq_txt', '1.0'], ['Cp_txt', '2.2']],
      message: `The link's 'Lp' is not understood: ${keys} The link gives no Lp: that field keeps its text.` },
    { name: 'a bad escape stays as it is, for the field to refuse', link: '#freq=1%ZZ&Lp=3.3&Cp=2.2',
      texts: [['freq_txt', '1%ZZ'], ['Lp_txt', '3.3'], ['Cp_txt', '2.2']], message: '' },
    { name: 'escapes that are not UTF-8 stay as they are', link: '#freq=%FF&Lp=%C2%B5&Cp=2.2',
      texts: [['freq_txt', '%FF'], ['Lp_txt', '\u00B5'], ['Cp_txt', '2.2']], message: '' },
  ];
  for (const row of rows) {
    const read = veltrane.readLink(row.link);
    assert.deepEqual(read.texts, row.texts, row.name);
    assert.equal(read.message, row.message, row.name);
  }
});

test('the Smith chart is the one veltrane-calc draws, lossless on the rim', () => {
  const golden = readFileSync(join(here, '../../docs/smith.svg'), 'utf8');
  assert.equal(chartOf(['1.9', '3.3', '2.2'], '').smith, golden);
  const lossy = chartOf(['1.9', '3.3', '2.2', '', '', '40', '200'], '');
  assert.notEqual(lossy.smith, golden);
  assert.match(lossy.smith, /QL 40, QC 200/);
  assert.match(lossy.svg, /QL 40, QC 200/);
  assert.equal(chartOf(['0', '3.3', '2.2'], '').smith, '');
});

test('the files of a lossy calculation carry the losses', () => {
  const files = exportsOf(['1.9', '3.3', '2.2', '', '', '40', '200']);
  assert.match(files.s1p.text, /^! Veltrane [^\n]*: lossy parallel LC/);
  assert.match(files.s1p.text, /\n! Losses, constant Q: QL = 40 [^\n]*QC = 200 /);
  assert.match(files.spice.text, /\nL1 p nl 3\.3n\nR1 nl n 9\.848892801e-1\nC1 p nc 2\.2p\nR2 nc n /);
  assert.match(files.spice.text, /constant Q is exact at that frequency only/);
  assert.notEqual(files.csv.text, exportsOf(['1.9', '3.3', '2.2']).csv.text);
});

// A capacitor of 10 pF with 0.4 nH in series, as a maker's one-port file
// gives it: S11 of Z = j(wL - 1/(wC)) on 50 ohms, 100 MHz to 3 GHz.
function measuredCapacitor(name = 'cap.s1p') {
  const lines = ['! 10 pF with 0.4 nH in series, from the closed form', '# HZ S RI R 50'];
  for (let k = 1; k <= 30; ++k) {
    const w = 2 * Math.PI * k * 1e8;
    const x = w * 0.4e-9 - 1 / (w * 10e-12);
    // S11 = (jx - 50) / (jx + 50)
    const d = 2500 + x * x;
    lines.push(`${k * 100000000} ${((x * x - 2500) / d).toPrecision(17)} ${((100 * x) / d).toPrecision(17)}`);
  }
  return { name, text: lines.join('\n') + '\n' };
}
const noParts = ['', '', '', '', '', ''];
const withEsl = ['', '', '', '0.4nH', '', ''];

test('partNames and measuredPartNames name the parts\' fields as the page has them', () => {
  assert.deepEqual(veltrane.partNames(), ['cpar', 'rs', 'srf_l', 'esl', 'esr', 'srf_c']);
  assert.deepEqual(veltrane.measuredPartNames(), [
    { file: 'lp_file', line: 'lp_part', clear: 'lp_clear', field: 'Lp_txt' },
    { file: 'cp_file', line: 'cp_part', clear: 'cp_clear', field: 'Cp_txt' }]);
});

test('calculateReal with ideal parts gives what calculate gives', () => {
  for (const texts of [['1.0', '10', '10'], ['1.9', '3.3', '2.2', '', '', '40', ''], ['1.0', 'x', '10']]) {
    const real = veltrane.calculateReal(texts, noParts, [null, null]);
    const ideal = veltrane.calculate(texts);
    for (const key of Object.keys(ideal)) assert.deepEqual(real[key], ideal[key], `${texts} ${key}`);
    assert.equal(real.real, false);
    assert.deepEqual(real.lines, []);
  }
});

test('an ESL turns 3 Fo, with the line of the part and the note veltrane-calc writes', () => {
  const r = veltrane.calculateReal(['1.0', '10', '10'], withEsl, [null, null]);
  assert.equal(r.failure, 'none', r.message);
  assert.equal(r.real, true);
  assert.equal(r.LC3_txt.trim(), 'Ind');
  assert.equal(veltrane.calculate(['1.0', '10', '10']).LC3_txt.trim(), 'Cap');
  assert.match(r.cp_part, /^Cp: ESL 0\.4 nH/);
  assert.equal(r.lp_part, '');
  assert.deepEqual(r.notes, ['the capacitor is above its own resonance (2.52 GHz) at 3 Fo']);
  assert.equal(r.esl, 'valid');
});

test('a parasitic field that is not understood refuses the calculation in the core\'s words', () => {
  const r = veltrane.calculateReal(['1.0', '10', '10'], ['', '', '0', '0.4x', '', ''], [null, null]);
  assert.equal(r.failure, 'not_understood');
  assert.equal(r.message, "Lp SRF: give the self-resonant frequency in GHz, a finite number above 0 " +
               "(2.52, 2520MHz), or leave it blank, not '0'. Cp ESL: give the inductance in nH, a finite " +
               "number of 0 or more (0.4, 0.4nH, 400pH), or leave it blank, not '0.4x'.");
  assert.equal(r.srf_l, 'invalid');
  assert.equal(veltrane.readPartFields(['', '', '0', '0.4x', '', '']).message, r.message);
});

test('a measured capacitor replaces its field and gives the network of the closed form', () => {
  // The Cp field's text is not read: a file is the part.
  const measured = veltrane.calculateReal(['1.0', '10', 'not read'], noParts, [null, measuredCapacitor()]);
  const esl = veltrane.calculateReal(['1.0', '10', '10'], withEsl, [null, null]);
  assert.equal(measured.failure, 'none', measured.message);
  for (const name of ['eff_txt', 'eff2_txt', 'eff3_txt', 'LC_txt', 'LC2_txt', 'LC3_txt']) {
    assert.equal(measured[name], esl[name], name);
  }
  assert.match(measured.cp_part, /^Cp: measured, cap\.s1p \(/);
  assert.equal(measured.notes.length, 1);
  assert.match(measured.notes[0], /^the capacitor is above its own resonance \(2\.5\d GHz\) at 3 Fo$/);
  // The files sweep to 30 Fo, beyond the file: refused, naming it, never extrapolated.
  const files = veltrane.exportsReal(measured);
  assert.equal(files.s1p.text, '');
  assert.match(files.s1p.error, /above the highest frequency in cap\.s1p, 3\.00 GHz/);
});

test('a harmonic outside the file\'s band is refused with the band, and a broken file with its line', () => {
  const above = veltrane.calculateReal(['1.1', '10', ''], noParts, [null, measuredCapacitor()]);
  assert.equal(above.failure, 'real_part_refused');
  assert.match(above.message, /3 Fo = 3\.30 GHz is above the highest frequency in cap\.s1p, 3\.00 GHz/);
  const broken = { name: 'bad.s1p', text: '# HZ S RI R 50\n100000000 0.5 nan\n' };
  const refused = veltrane.calculateReal(['1.0', '10', ''], noParts, [null, broken]);
  assert.equal(refused.failure, 'not_understood');
  assert.match(refused.message, /line 2/);
});

test('chartReal draws the real network; exportsReal writes its SPICE with the ESL as an element', () => {
  const r = veltrane.calculateReal(['1.0', '10', '10'], withEsl, [null, null]);
  const drawn = veltrane.chartReal(r);
  assert.equal(drawn.error, '');
  assert.match(drawn.svg, /<svg[^]*Cp SRF 2\.52 GHz/);
  assert.match(drawn.smith, /<svg/);
  assert.match(veltrane.exportsReal(r).spice.text, /\nL2 nc1 n 400p\n/);
});
