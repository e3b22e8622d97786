// Opens exported interactive puzzle pages in headless Chromium on a desktop and on two phones and
// checks that each fits the screen: the page is no wider than the screen, a square is at least
// 24 pixels wide, a grid wider than the screen scrolls in its own box, the clues stand to the
// right of the grid on the desktop, and when the solver types the last letter (real clicks and
// key presses on the desktop, taps and typed text on a phone) the completion message, the timer,
// the cursor square and the Rebus button are on the screen. Reads one case file (written by the
// C++ test that exported the pages) and exits non-zero with the failures listed.
//
// usage: node fit-page.mjs case.json
import { pathToFileURL } from 'node:url';
import { expect, failures, launchBrowser, runChecks, testCase } from './page-case.mjs';

const SCREENS = [
  { name: 'desktop', viewport: { width: 1280, height: 900 } },
  { name: 'phone 390', viewport: { width: 390, height: 844 }, phone: true },
  { name: 'phone 360', viewport: { width: 360, height: 740 }, phone: true },
];

const cellSelector = (x, y) => `g.qvp-cell[data-x="${x}"][data-y="${y}"]`;

// The last entry of the grid (by its last square in reading order) that takes one letter a
// square: the squares the solver types by hand, everything else being filled already.
function lastWord(cells) {
  const at = new Map(cells.map((c) => [`${c.x},${c.y}`, c]));
  const run = (cell, dx, dy) => {
    const word = [];
    let x = cell.x;
    let y = cell.y;
    while (at.has(`${x - dx},${y - dy}`)) [x, y] = [x - dx, y - dy];
    for (; at.has(`${x},${y}`); [x, y] = [x + dx, y + dy]) word.push(at.get(`${x},${y}`));
    return word;
  };
  const byReading = [...cells].sort((a, b) => b.y - a.y || b.x - a.x);
  for (const cell of byReading) {
    const word = run(cell, 1, 0);
    if (word.length > 1 && word.every((c) => [...c.solution].length === 1)) return word;
  }
  return [byReading[0]];
}

// Whether the element's middle lies on the screen and the element is what shows there (not
// hidden under the clue bar or scrolled out of its box).
async function onScreen(page, selector, viewport) {
  return page.$$eval(selector, (nodes, { width, height }) => nodes.some((node) => {
    const box = node.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return false;
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    if (x < 0 || y < 0 || x > width || y > height) return false;
    const shown = document.elementFromPoint(x, y);
    return shown !== null && (node.contains(shown) || shown.contains(node));
  }), viewport);
}

// Everything but the last entry is filled as if typed before, through the player's own entry
// so that the page counts those letters as the solver's.
async function fillAllBut(page, cells, word) {
  const left = word.map((c) => `${c.x},${c.y}`);
  const others = cells.filter((c) => !left.includes(`${c.x},${c.y}`));
  await page.evaluate((cells) => {
    const player = document.querySelector('div.qv-player').qvPlayer;
    for (const { x, y, solution } of cells) player.setEntry(player.puzzle.cellAt(x, y), solution);
    player.paint();
  }, others);
}

async function typeLastWord(page, screen, word) {
  const first = cellSelector(word[0].x, word[0].y) + ' rect';
  if (screen.phone) await page.tap(first);
  else await page.click(first);
  for (const cell of word) {
    const across = await page.$eval(cellSelector(cell.x, cell.y), (g) => g.classList.contains('qvp-inword'));
    expect(across, `${screen.name}: square ${cell.x},${cell.y} is in the word being typed`);
    if (screen.phone) await page.keyboard.insertText(cell.solution);
    else await page.keyboard.press(cell.solution);
  }
}

async function checkFit(page, screen, name, cells) {
  const { width } = screen.viewport;
  const pageWidth = await page.evaluate(() => document.documentElement.scrollWidth);
  expect(pageWidth <= width, `${name}: the page is ${pageWidth} pixels wide on a screen of ${width}`);
  const first = cells[0];
  const square = await page.$eval(cellSelector(first.x, first.y) + ' rect',
    (r) => r.getBoundingClientRect().width * window.visualViewport.scale);
  expect(square >= 24, `${name}: a square is ${square.toFixed(1)} pixels wide`);
  const box = await page.$eval('.qvp-gridbox', (b) => {
    const r = b.getBoundingClientRect();
    return { right: r.right, scrolls: b.scrollWidth > b.clientWidth, grid: b.firstChild.getBoundingClientRect().width };
  });
  expect(box.right <= width, `${name}: the grid's box ends at ${box.right} on a screen of ${width}`);
  if (box.grid > width)
    expect(box.scrolls, `${name}: a grid of ${box.grid} pixels scrolls in its box`);
  if (!screen.phone) {
    const [grid, clues] = await Promise.all(['.qvp-gridbox', '.qvp-clues'].map(
      (s) => page.$eval(s, (e) => JSON.parse(JSON.stringify(e.getBoundingClientRect())))));
    expect(clues.left >= grid.right && clues.top < grid.bottom,
      `${name}: the clues stand right of the grid (grid ${JSON.stringify(grid)}, clues ${JSON.stringify(clues)})`);
  }
}

async function checkPage(browser, screen, testPage) {
  const name = `${testPage.name} on the ${screen.name}`;
  const context = await browser.newContext({ viewport: screen.viewport, deviceScaleFactor: screen.phone ? 3 : 1,
    isMobile: !!screen.phone, hasTouch: !!screen.phone });
  // A square that cannot be tapped or clicked fails within a minute, however busy the machine,
  // and the other screens are still tried.
  context.setDefaultTimeout(60000);
  const page = await context.newPage();
  page.on('pageerror', (error) => failures.push(`${name}: page error: ${error.message}`));
  try {
    await solveLastWord(page, screen, testPage, name);
  } catch (error) {
    failures.push(`${name}: ${error.message.split('\n')[0]}`);
  }
  await context.close();
}

async function solveLastWord(page, screen, testPage, name) {
  await page.goto(pathToFileURL(testPage.page).href);
  await page.waitForSelector('div.qv-player[data-ready]');
  if ((await page.getAttribute('div.qv-player', 'data-ready')) !== 'true') {
    failures.push(`${name}: the player does not start: ${await page.textContent('div.qv-player')}`);
    return;
  }
  await checkFit(page, screen, name, testPage.cells);
  const word = lastWord(testPage.cells);
  await fillAllBut(page, testPage.cells, word);
  await typeLastWord(page, screen, word);
  await page.waitForFunction((text) => document.querySelector('.qvp-message').textContent.includes(text),
    testCase.completion).catch(() => failures.push(`${name}: no completion message`));
  expect(await onScreen(page, '.qvp-message, .qvp-cluebar-message', screen.viewport),
    `${name}: the completion message is on the screen`);
  expect(await onScreen(page, '.qvp-timer', screen.viewport), `${name}: the timer is on the screen`);
  expect(await onScreen(page, 'g.qvp-current rect', screen.viewport), `${name}: the cursor square is on the screen`);
  if (screen.phone)
    expect(await onScreen(page, '.qvp-cluebar .qvp-rebus', screen.viewport), `${name}: the Rebus button is on the screen`);
  await checkFit(page, screen, name + ', solved', testPage.cells);
  if (testCase.screenshots)
    await page.screenshot({ path: `${testCase.screenshots}/web-fit-${testPage.name}-${screen.viewport.width}.png` });
}

async function main() {
  const browser = await launchBrowser();
  try {
    for (const testPage of testCase.pages)
      for (const screen of SCREENS) await checkPage(browser, screen, testPage);
  } finally {
    await browser.close();
  }
}

runChecks(main);
