// What the browser tests of solving pages share: the case file the C++ test wrote, the list of
// failures and how they are reported, and a headless Chromium started as the tests start it.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(import.meta.url);
const here = path.dirname(new URL(import.meta.url).pathname);
const { chromium } = require(path.join(here, '../../../tools/js/node_modules/playwright-core'));

export const testCase = JSON.parse(readFileSync(process.argv[2], 'utf8'));
export const failures = [];
export const expect = (ok, what) => {
  if (!ok) failures.push(what);
};

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--disable-quic'],
  });
}

// Runs the checks, prints every failure and ends the process with its verdict.
export function runChecks(checks) {
  checks()
    .then(() => {
      for (const failure of failures) console.log('FAIL: ' + failure);
      process.exit(failures.length ? 1 : 0);
    })
    .catch((error) => {
      console.log('FAIL: ' + error.stack);
      process.exit(1);
    });
}
