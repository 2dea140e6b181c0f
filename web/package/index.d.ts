// SPDX-License-Identifier: MIT
// Harmonics and effective values of a parallel LC network: the texts, the
// numbers and the files veltrane-calc writes, to the byte.

/**
 * A text read exactly as the window's field reads it (or its bytes, as
 * veltrane-calc reads its arguments), or a number in GHz, nH or pF.
 */
export type Value = string | Uint8Array | number | bigint;

/** PCT for both parts, or [LPCT, CPCT] with null for an exact part. */
export type Tolerance = Value | [Value | null, Value | null];

/** The parts' quality factors; the network is lossless without them. */
export interface Losses {
  ql?: Value | null;
  qc?: Value | null;
}

/** A frequency grid: start and stop in GHz (or texts with a unit) and the number of points. */
export interface Grid {
  start?: Value | null;
  stop?: Value | null;
  points?: number | null;
}

export type TextName =
  | 'fo_txt' | 'fo2_txt' | 'fo3_txt' | 'Fres_txt' | 'eff_txt'
  | 'LC_txt' | 'eff2_txt' | 'LC2_txt' | 'eff3_txt' | 'LC3_txt';

/** The ten output texts in display order. */
export const TEXT_NAMES: readonly TextName[];
/** The input fields by their index, as InputError.field gives it. */
export const FIELD_NAMES: readonly ['freq', 'lp', 'cp'];

/** A field's text or number that cannot be read, with veltrane-calc's message. */
export class InputError extends RangeError {
  readonly field: number;
  readonly fieldName: 'freq' | 'lp' | 'cp' | '';
  /** The texts produced before it (calculate), else null. */
  readonly result: Result | null;
}

/** A file that cannot be made for the network; the message names the cause. */
export class ExportError extends RangeError {}

/** One harmonic as veltrane-calc --json writes it (its members as named there). */
export interface Harmonic {
  n: number;
  freq_ghz: number | null;
  [member: string]: unknown;
}

/** One calculation: the ten texts, the error, and the members of one line of veltrane-calc --json. */
export class Result {
  /** The JSON line itself, without its line end. */
  readonly json: string;
  readonly texts: Readonly<Record<TextName, string | null>>;
  readonly fo_txt: string | null;
  readonly fo2_txt: string | null;
  readonly fo3_txt: string | null;
  readonly Fres_txt: string | null;
  readonly eff_txt: string | null;
  readonly LC_txt: string | null;
  readonly eff2_txt: string | null;
  readonly LC2_txt: string | null;
  readonly eff3_txt: string | null;
  readonly LC3_txt: string | null;
  /** null, or why the calculation stopped. */
  readonly error: string | null;
  readonly inputs: { freq_ghz: number | null; lp_nh: number | null; cp_pf: number | null };
  readonly resonanceGhz: number | null;
  readonly zeroPhaseGhz: number | null;
  readonly peakGhz: number | null;
  readonly unloadedQ: number | null;
  readonly bandwidthGhz: number | null;
  readonly loadedQ: number | null;
  readonly loadedBandwidthGhz: number | null;
  readonly harmonics: Harmonic[];
  /** With a tolerance: { lp_pct, cp_pct }. */
  readonly tolerance: { lp_pct: number; cp_pct: number } | null;
  readonly resonanceRangeGhz: [number, number] | null;
  /** Whether all ten texts were produced. */
  readonly ok: boolean;
  /** The JSON line as an object, member for member. */
  toJSON(): Record<string, unknown>;
  /** The table veltrane-calc prints, with "Error: " and the message when there is one. */
  toString(): string;
}

/** The columns of veltrane-calc's --sweep CSV; NaN where a cell is empty. */
export class Sweep {
  readonly freqGhz: Float64Array;
  readonly susceptanceMs: Float64Array;
  readonly reactanceOhm: Float64Array;
  readonly impedanceOhm: Float64Array;
  /** 'capacitive', 'inductive' or '' per point. */
  readonly type: string[];
  readonly capacitancePf: Float64Array;
  readonly inductanceNh: Float64Array;
  /** The CSV itself. */
  readonly csv: string;
  /** null, or what veltrane-calc reports for points not calculated. */
  readonly failure: string | null;
  readonly length: number;
}

/** The Calculate command; throws InputError for a field it cannot read, RangeError for an option. */
export function calculate(freq: Value, lp: Value, cp: Value,
                          options?: Losses & { tolerance?: Tolerance | null }): Result;

/** As veltrane-calc --sweep START:STOP:POINTS LP CP. */
export function sweep(lp: Value, cp: Value, start: Value, stop: Value, points: number,
                      options?: Losses): Sweep;

/** veltrane-calc's --design TARGET --json object; the part to find is '?' or null. */
export function design(target: string, freq: Value, lp: Value | null, cp: Value | null,
                       options?: { series?: string; tolerance?: Tolerance | null }): Record<string, unknown>;

/** One share of the boards, as veltrane-calc --json gives it. */
export interface YieldShare {
  count: number;
  fraction: number;
  /** The 95 % Wilson interval: [low, high]. */
  interval: [number, number];
}

/** One harmonic's yield. */
export interface HarmonicYield extends YieldShare {
  n: 1 | 2 | 3;
  type: 'capacitive' | 'inductive';
  unit: 'pF' | 'nH';
  unresolved: number;
  /** The effective value's 5th, 50th and 95th percentiles; null when no board keeps the verdict. */
  percentiles: [number, number, number] | null;
  window: (YieldShare & { range: [number, number] }) | null;
}

/** veltrane-calc --yield's "yield" member of --json. */
export interface BoardYield {
  samples: number;
  seed: number;
  distribution: 'uniform' | 'normal';
  resonance_percentiles_ghz: [number, number, number] | null;
  harmonics: [HarmonicYield, HarmonicYield, HarmonicYield];
}

/**
 * The yield of `samples` boards, parts drawn within the tolerance; throws
 * InputError for a field it cannot read, RangeError for an option it does
 * not take, a calculation that stops or a yield it cannot run.
 */
export function boardYield(freq: Value, lp: Value, cp: Value, samples: number | bigint | string,
                           options: { tolerance: Tolerance; distribution?: 'uniform' | 'normal' | string;
                                      seed?: number | bigint | string | null;
                                      window?: string | readonly string[] | null }): BoardYield;

/** The .s1p (ports 1) or .s2p (ports 2) file veltrane-calc --touchstone writes. */
export function touchstone(freq: Value | null, lp: Value, cp: Value,
                           options?: Losses & Grid & { ports?: 1 | 2; z0?: number }): string;

/** The SPICE subcircuit veltrane-calc --spice writes. */
export function spice(freq: Value | null, lp: Value, cp: Value, options?: Losses): string;

/** The reactance chart veltrane-calc --chart writes, as SVG text. */
export function reactanceChartSvg(freq: Value, lp: Value, cp: Value,
                                  options?: Losses & { tolerance?: Tolerance | null }): string;

/** The Smith chart veltrane-calc --smith writes, as SVG text. */
export function smithChartSvg(freq: Value, lp: Value, cp: Value,
                              options?: Losses & Grid & { z0?: number; tolerance?: Tolerance | null }): string;

/** The WebAssembly module itself, with the web page's lower-level functions. */
export const binding: Record<string, (...args: any[]) => any>;
