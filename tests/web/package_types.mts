// SPDX-License-Identifier: MIT
// The package's declarations as a TypeScript user meets them: this file
// compiles under --strict against the installed package, and each line
// marked @ts-expect-error is refused. Checked by package_install.mjs; not run.
import {
  boardYield, BoardYield, calculate, design, ExportError, FIELD_NAMES, InputError, reactanceChartSvg, Result, smithChartSvg, spice,
  sweep, Sweep, TEXT_NAMES, touchstone,
} from 'veltrane';

const result: Result = calculate('1.9', 3.3, new Uint8Array([50, 46, 50]), { ql: 40, qc: null, tolerance: [2, null] });
const text: string | null = result.eff2_txt;
const numbers: [number | null, number | null, number] = [result.inputs.lp_nh, result.loadedQ, result.harmonics[0].n];
const line: string = result.json + String(result) + JSON.stringify(result.toJSON());
const swept: Sweep = sweep(3.3, 2.2, '900MHz', 5, 25, { ql: '40' });
const column: Float64Array = swept.freqGhz;
const failure: string | null = swept.failure;
const found: Record<string, unknown> = design('fres=2.4GHz', 2.4, 3.3, null, { series: 'E12', tolerance: 5 });
const boards: BoardYield = boardYield(1.9, 3.3, 2.2, 100000, { tolerance: [2, 5], seed: 7n, window: ['2fo=1.5pF:1.8pF'] });
const share: number = boards.harmonics[1].fraction + (boards.harmonics[1].window?.interval[0] ?? 0);
const files: string[] = [
  touchstone(null, '3n3', 2.2, { ports: 2, z0: 75, start: '1GHz', stop: 4, points: 9, ql: 30 }),
  spice(1.9, 3.3, 2.2, { qc: 200 }),
  reactanceChartSvg(1.9, 3.3, 2.2, { tolerance: '5' }),
  smithChartSvg(1.9, 3.3, 2.2, { z0: 50, start: 1, stop: 3, points: 11 }),
];
try {
  calculate('1.9', '2.2pF', '2.2');
} catch (error) {
  if (error instanceof InputError) {
    const field: number = error.field;
    const json: string | undefined = error.result?.json;
    console.log(field, json, error.fieldName, FIELD_NAMES[field]);
  } else if (error instanceof ExportError) {
    console.log(error.message);
  }
}
console.log(text, numbers, line, column, failure, found, files, TEXT_NAMES.length, share);

// @ts-expect-error a boolean is no value
calculate(true, 3.3, 2.2);
// @ts-expect-error options are an object
calculate(1.9, 3.3, 2.2, 40);
// @ts-expect-error a Touchstone file has 1 or 2 ports
touchstone(1.9, 3.3, 2.2, { ports: 3 });
// @ts-expect-error the texts are read only
result.fo_txt = '';
// @ts-expect-error a yield needs the tolerance its parts are drawn within
boardYield(1.9, 3.3, 2.2, 1000, {});
// @ts-expect-error the sweep's points are a number
sweep(3.3, 2.2, 1, 3, '5');
