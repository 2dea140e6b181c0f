// SPDX-License-Identifier: MIT
// Installs the npm package's tarball into an empty project, offline, as a
// user would, and runs package.test.mjs there against the installed package:
//   node package_install.mjs build/web/veltrane-1.0.0.tgz [NPM]
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const tarball = resolve(process.argv[2]);
const npm = process.argv[3] ?? 'npm';
const project = mkdtempSync(join(tmpdir(), 'veltrane-npm-'));

function run(command, args) {
  const done = spawnSync(command, args, { cwd: project, stdio: 'inherit' });
  if (done.status !== 0) {
    throw new Error(`${command} ${args.join(' ')} failed with ${done.status ?? done.signal}`);
  }
}

try {
  writeFileSync(join(project, 'package.json'), '{ "name": "probe", "private": true }\n');
  run(npm, ['install', '--offline', '--no-audit', '--no-fund', '--cache', join(project, '.npm-cache'),
              tarball]);
  copyFileSync(join(here, 'package.test.mjs'), join(project, 'package.test.mjs'));
  process.env.VELTRANE_PACKAGE_ROWS = join(here, 'package_rows.json');
  process.env.VELTRANE_SOURCE_DIR = resolve(here, '../..');
  run(process.execPath, ['--test', 'package.test.mjs']);
} finally {
  rmSync(project, { recursive: true, force: true });
}
