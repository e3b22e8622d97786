// Renders a web page in headless Chromium and prints what a reader sees on it: the page's text,
// then the number of grid squares drawn (table cells, or one for each picture of the grid).
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(import.meta.url);
const here = path.dirname(new URL(import.meta.url).pathname);
const { chromium } = require(path.join(here, '../../tools/js/node_modules/playwright-core'));

(async () => {
  const [page_file, profile, screenshot] = process.argv.slice(2);
  // A fresh profile of its own: the test's browser shares nothing with any other.
  const browser = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  try {
    const page = await browser.newPage();
    await page.goto('file://' + page_file);
    await page.screenshot({ path: screenshot, fullPage: true });
    console.log(await page.innerText('body'));
    const cells = await page.locator('td').count();
    const pictures = await page.evaluate(
      () => [...document.images].filter((image) => image.complete && image.naturalWidth > 0).length);
    console.log(`cells ${cells}`);
    console.log(`pictures ${pictures}`);
  } finally {
    await browser.close();
  }
})();
