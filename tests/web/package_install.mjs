// SPDX-License-Identifier: MIT
// Installs the npm package's tarball into an empty project, offline, as a
// user would, and runs package.test.mjs there against the installed package:
//   node package_install.mjs build/web/veltrane-1.0.0.tgz [NPM] [TSC]
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const tarball = resolve(process.argv[2]);
const npm = process.argv[3] ?? 'npm';
const tsc = process.argv[4] ?? 'tsc';
const project = mkdtempSync(join(tmpdir(), 'veltrane-npm-'));

function run(command, args) {
  const done = spawnSync(command, args, { cwd: project, stdio: 'inherit' });
  if (done.status !== 0) {
    throw new Error(`${command} ${args.join(' ')} failed with ${done.status ?? done.signal}`);
  }
}

// The indented blocks of the README's section on JavaScript, each as its text.
function readmeBlocks() {
  const readme = readFileSync(join(here, '../../README.md'), 'utf8');
  const section = readme.slice(readme.indexOf('## From JavaScript'));
  const lines = section.slice(0, section.indexOf('\n## ', 1)).split('\n');
  const blocks = [];
  let block = null;
  lines.forEach((line, i) => {
    const inside = line.startsWith('    ') || (line === '' && block && lines[i + 1]?.startsWith('    '));
    if (inside && !block) blocks.push(block = []);
    if (inside) block.push(line.slice(4));
    else block = null;
  });
  return blocks.map((lines) => `${lines.join('\n')}\n`);
}

// The README's example, run as it says, prints what it says.
function checkReadmeExample() {
  const blocks = readmeBlocks();
  const example = blocks.findIndex((block) => block.includes("from 'veltrane'"));
  if (example < 0) throw new Error('README.md: no example in the section on JavaScript');
  writeFileSync(join(project, 'example.mjs'), blocks[example]);
  const done = spawnSync(process.execPath, ['example.mjs'], { cwd: project, encoding: 'utf8' });
  if (done.status !== 0 || done.stdout !== blocks[example + 1]) {
    throw new Error(`README.md's example printed\n${done.stdout}${done.stderr}\nnot\n${blocks[example + 1]}`);
  }
  console.log('ok - the README\'s example prints what it says');
}

// The declarations compile for a TypeScript user and refuse what they should.
function checkDeclarations() {
  copyFileSync(join(here, 'package_types.mts'), join(project, 'package_types.mts'));
  run(tsc, ['--noEmit', '--strict', '--module', 'nodenext', '--moduleResolution', 'nodenext',
            '--target', 'es2022', 'package_types.mts']);
  console.log('ok - the declarations compile under --strict and refuse what they should');
}

try {
  writeFileSync(join(project, 'package.json'), '{ "name": "probe", "private": true }\n');
  run(npm, ['install', '--offline', '--no-audit', '--no-fund', '--cache', join(project, '.npm-cache'),
              tarball]);
  copyFileSync(join(here, 'package.test.mjs'), join(project, 'package.test.mjs'));
  process.env.VELTRANE_PACKAGE_ROWS = join(here, 'package_rows.json');
  process.env.VELTRANE_SOURCE_DIR = resolve(here, '../..');
  run(process.execPath, ['--test', 'package.test.mjs']);
  checkReadmeExample();
  checkDeclarations();
} finally {
  rmSync(project, { recursive: true, force: true });
}
