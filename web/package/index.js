// SPDX-License-Identifier: MIT
// Harmonics and effective values of a parallel LC network, as Veltrane shows
// them: the texts, the numbers and the files veltrane-calc writes, to the
// byte, from the core in WebAssembly.
//
// Every value may be given as a text, read exactly as the window's fields
// read it ("1900MHz", "3n3", "2.2 pF"), or as a number: a frequency in GHz,
// an inductance in nH, a capacitance in pF, written as its shortest
// round-trip text (1.9 as "1.9") and read by the same reader.
//
//   import { calculate } from 'veltrane';
//   calculate('1.9', '3.3', '2.2').eff2_txt   // '  1.67 pF'
//
// The module loads its .wasm before it resolves (a top-level await): beside
// this file, fetched in a browser or a bundle, read from the disk in Node.
// Nothing Node's own is imported unless the .wasm lies on the disk.
import createVeltrane from './veltrane.js';

// The module's instance: compiled while it downloads where the browser can,
// else from its bytes; from the disk when it lies there (Node).
async function instantiate(url, imports) {
  if (url.protocol === 'file:') {
    // Named by a variable, so that a bundler for the browser leaves it be.
    const files = 'node:fs/promises';
    const { readFile } = await import(/* webpackIgnore: true */ /* @vite-ignore */ files);
    return WebAssembly.instantiate(await readFile(url), imports);
  }
  if (WebAssembly.instantiateStreaming) {
    try {
      return await WebAssembly.instantiateStreaming(fetch(url, { credentials: 'same-origin' }), imports);
    } catch {
      // Served as another type than application/wasm, or not at all: the
      // bytes say which.
    }
  }
  const bytes = await fetch(url, { credentials: 'same-origin' });
  if (!bytes.ok) throw new Error(`${url}: ${bytes.status} ${bytes.statusText}`);
  return WebAssembly.instantiate(await bytes.arrayBuffer(), imports);
}

function load(url) {
  return new Promise((resolve, reject) => {
    createVeltrane({
      instantiateWasm(imports, receive) {
        instantiate(url, imports).then(({ instance, module }) => receive(instance, module), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}

/** The WebAssembly module itself, with the page's lower-level functions. */
export const binding = await load(new URL('./veltrane.wasm', import.meta.url));

/** The ten output texts in display order, named after the window's fields. */
export const TEXT_NAMES = Object.freeze([...binding.displayOrder()]);

/** The input fields by their index, as InputError.field gives it. */
export const FIELD_NAMES = Object.freeze(['freq', 'lp', 'cp']);

/**
 * A field's text (or number) that cannot be read. `message` is the message
 * veltrane-calc and the window give, `field` the field's index (0 freq,
 * 1 lp, 2 cp), `fieldName` its name; `result` holds the texts produced
 * before it (for calculate), else null.
 */
export class InputError extends RangeError {
  constructor(message, field, result = null) {
    super(message);
    this.name = 'InputError';
    this.field = field;
    this.fieldName = FIELD_NAMES[field] ?? '';
    this.result = result;
  }
}

/** A file that cannot be made for the network; the message names the cause. */
export class ExportError extends RangeError {
  constructor(message) {
    super(message);
    this.name = 'ExportError';
  }
}

// A text with a lone surrogate, which is no Unicode, as the bytes Python's
// "surrogatepass" writes for it: the reader names the byte it cannot read,
// and nothing around it is lost.
function surrogatesKept(text) {
  const bytes = [];
  for (let i = 0; i < text.length; ++i) {
    const c = text.codePointAt(i);
    if (c > 0xffff) ++i;
    if (c < 0x80) bytes.push(c);
    else if (c < 0x800) bytes.push(0xc0 | (c >> 6), 0x80 | (c & 0x3f));
    else if (c < 0x10000) bytes.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
    else bytes.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 0x3f), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
  }
  return Uint8Array.from(bytes);
}

const kLoneSurrogate = /[\uD800-\uDFFF]/u;

// The text a field is given for `value`: a text as it is (bytes as they
// are), a number as its shortest round-trip digits.
function text(value, name) {
  if (typeof value === 'string') return kLoneSurrogate.test(value) ? surrogatesKept(value) : value;
  if (value instanceof Uint8Array) return value;
  if (typeof value === 'bigint') return String(value);
  if (typeof value !== 'number') {
    throw new TypeError(`${name}: give a text or a number, not ${value === null ? 'null' : typeof value}`);
  }
  if (!Number.isFinite(value)) throw new RangeError(`${name}: ${value} is not a finite number`);
  return binding.numberText(value);
}

const optionalText = (value, name) => (value === undefined || value === null ? null : text(value, name));

// The parts' tolerances as --tolerance-lp and --tolerance-cp take them: PCT
// for both parts, or a pair [LPCT, CPCT] with null for an exact part.
function toleranceTexts(tolerance) {
  if (tolerance === undefined || tolerance === null) return [null, null];
  if (Array.isArray(tolerance)) {
    if (tolerance.length !== 2) throw new RangeError('tolerance: give PCT, or [LPCT, CPCT]');
    return tolerance.map((part) => optionalText(part, 'tolerance'));
  }
  const both = text(tolerance, 'tolerance');
  return [both, both];
}

function extras({ ql, qc, tolerance } = {}) {
  const [toleranceLp, toleranceCp] = toleranceTexts(tolerance);
  return { ql: optionalText(ql, 'ql'), qc: optionalText(qc, 'qc'), toleranceLp, toleranceCp };
}

function points(value) {
  if (!Number.isSafeInteger(value) || value < 0) {
    throw new RangeError('points: give a whole number of points');
  }
  return value;
}

// start, stop and points for the binding: all null when none is given.
function grid({ start, stop, points: count } = {}) {
  return [optionalText(start, 'start'), optionalText(stop, 'stop'),
          count === undefined || count === null ? null : points(count)];
}

function reference(z0) {
  if (typeof z0 !== 'number') throw new TypeError(`z0: give a number of ohms, not ${typeof z0}`);
  return z0;
}

// What a reply of the binding holds, or the error it stands for.
function answer(reply) {
  switch (reply.refusal) {
    case '': return reply;
    case 'input': throw new InputError(reply.text, reply.field);
    case 'export': throw new ExportError(reply.text);
    default: throw new RangeError(reply.text);
  }
}

/**
 * One calculation: the ten texts, the error, and the numbers behind them, as
 * one line of veltrane-calc --json gives them.
 */
export class Result {
  constructor(line, table) {
    const data = JSON.parse(line);
    /** The JSON line itself, without its line end. */
    this.json = line;
    /** The ten texts by name, in display order; null when not produced. */
    this.texts = Object.fromEntries(TEXT_NAMES.map((name) => [name, data[name]]));
    for (const name of TEXT_NAMES) this[name] = data[name];
    this.error = data.error;
    this.inputs = data.inputs;
    this.resonanceGhz = data.resonance_ghz;
    this.zeroPhaseGhz = data.zero_phase_ghz;
    this.peakGhz = data.peak_ghz;
    this.unloadedQ = data.unloaded_q;
    this.bandwidthGhz = data.bandwidth_ghz;
    this.loadedQ = data.loaded_q;
    this.loadedBandwidthGhz = data.loaded_bandwidth_ghz;
    this.harmonics = data.harmonics;
    this.tolerance = data.tolerance ?? null;
    this.resonanceRangeGhz = data.resonance_range_ghz ?? null;
    Object.defineProperty(this, 'table', { value: table });
  }

  /** Whether all ten texts were produced. */
  get ok() {
    return this.error === null;
  }

  /** The JSON line as an object, member for member. */
  toJSON() {
    return JSON.parse(this.json);
  }

  /** The table veltrane-calc prints, and "Error: " with the message when there is one. */
  toString() {
    const all = this.table + (this.error ? `Error: ${this.error}\n` : '');
    return all.endsWith('\n') ? all.slice(0, -1) : all;
  }
}

/**
 * The Calculate command: the ten texts for freq (GHz), lp (nH) and cp (pF).
 * options.ql and options.qc are the parts' quality factors (lossless without
 * them); options.tolerance is PCT for both parts or [LPCT, CPCT].
 */
export function calculate(freq, lp, cp, options = {}) {
  const reply = binding.calculateJson(text(freq, 'freq'), text(lp, 'lp'), text(cp, 'cp'), extras(options));
  if (reply.refusal === 'input') {
    const result = new Result(reply.text, reply.table);
    throw new InputError(result.error ?? '', reply.field, result);
  }
  const { text: line, table } = answer(reply);
  return new Result(line, table);
}

const float64 = (column) => Float64Array.from(column, (v) => (v === null ? NaN : v));

/** A sweep: the columns of veltrane-calc's --sweep CSV. */
export class Sweep {
  constructor(reply) {
    this.freqGhz = float64(reply.freqGhz);
    this.susceptanceMs = float64(reply.susceptanceMs);
    this.reactanceOhm = float64(reply.reactanceOhm);
    this.impedanceOhm = float64(reply.impedanceOhm);
    this.type = [...reply.type];
    this.capacitancePf = float64(reply.capacitancePf);
    this.inductanceNh = float64(reply.inductanceNh);
    this.csv = reply.text;
    this.failure = reply.failure || null;
  }

  get length() {
    return this.freqGhz.length;
  }
}

/** The network at `count` log-spaced frequencies from start to stop (GHz), both included. */
export function sweep(lp, cp, start, stop, count, options = {}) {
  const reply = binding.sweepColumns(text(lp, 'lp'), text(cp, 'cp'), text(start, 'start'),
                                     text(stop, 'stop'), points(count), extras(options));
  return new Sweep(answer(reply));
}

/**
 * The parts for a target: veltrane-calc's --design TARGET --json object.
 * The part to find is '?' or null; options.series is 'E24' unless given.
 */
export function design(target, freq, lp, cp, options = {}) {
  const { series = 'E24', tolerance } = options;
  if (typeof target !== 'string' || typeof series !== 'string') {
    throw new TypeError('target and series are texts');
  }
  const part = (value, name) => (value === undefined || value === null ? '?' : text(value, name));
  const reply = binding.designJson(target, text(freq, 'freq'), part(lp, 'lp'), part(cp, 'cp'), series,
                                   extras({ tolerance }));
  return JSON.parse(answer(reply).text);
}

// A whole number as the option's text: a text as it is, a number as its digits.
function wholeText(value, name) {
  if (typeof value === 'string') return value;
  if (typeof value === 'bigint' || (typeof value === 'number' && Number.isFinite(value))) return String(value);
  throw new TypeError(`${name}: give a whole number, not ${value === null ? 'null' : typeof value}`);
}

/**
 * The yield of `samples` boards: veltrane-calc --yield's "yield" member of
 * --json, the same numbers for the same seed. Each board's parts are drawn
 * within options.tolerance (PCT or [LPCT, CPCT], required) by
 * options.distribution ('uniform' unless given) from options.seed
 * (veltrane-calc's without one); options.window is one text or several as
 * --window takes them ('2fo=1.5pF:1.8pF'). The parts are ideal.
 */
export function boardYield(freq, lp, cp, samples, options = {}) {
  const { tolerance, distribution = 'uniform', seed, window } = options;
  if (typeof distribution !== 'string') throw new TypeError('distribution: give uniform or normal');
  const windows = window === undefined || window === null ? [] : [window].flat();
  for (const w of windows) {
    if (typeof w !== 'string') throw new TypeError('window: give a text such as 2fo=1.5pF:1.8pF');
  }
  const reply = binding.yieldJson(text(freq, 'freq'), text(lp, 'lp'), text(cp, 'cp'), wholeText(samples, 'samples'),
                                  distribution, seed === undefined || seed === null ? null : wholeText(seed, 'seed'),
                                  windows, extras({ tolerance }));
  return JSON.parse(answer(reply).text);
}

const frequencyText = (freq) => (freq === undefined || freq === null ? '' : text(freq, 'freq'));

/** The Touchstone file veltrane-calc --touchstone writes: .s1p (ports 1) or .s2p (ports 2). */
export function touchstone(freq, lp, cp, options = {}) {
  const { ports = 1, z0 = 50 } = options;
  // A count the binding refuses stands for anything but 1 and 2.
  const count = Number.isInteger(ports) ? ports : 0;
  return answer(binding.touchstoneFile(frequencyText(freq), text(lp, 'lp'), text(cp, 'cp'), count,
                                       reference(z0), ...grid(options), extras(options))).text;
}

/** The SPICE subcircuit veltrane-calc --spice writes; freq may be null without losses. */
export function spice(freq, lp, cp, options = {}) {
  return answer(binding.spiceFile(frequencyText(freq), text(lp, 'lp'), text(cp, 'cp'), extras(options))).text;
}

/** The reactance chart veltrane-calc --chart writes, as SVG text. */
export function reactanceChartSvg(freq, lp, cp, options = {}) {
  return answer(binding.reactanceChartFile(text(freq, 'freq'), text(lp, 'lp'), text(cp, 'cp'),
                                           extras(options))).text;
}

/** The Smith chart veltrane-calc --smith writes, as SVG text (over start..stop when given). */
export function smithChartSvg(freq, lp, cp, options = {}) {
  const { z0 = 50 } = options;
  return answer(binding.smithChartFile(text(freq, 'freq'), text(lp, 'lp'), text(cp, 'cp'), reference(z0),
                                       ...grid(options), extras(options))).text;
}
