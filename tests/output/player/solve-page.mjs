// Solves an exported interactive puzzle page in headless Chromium as a solver would: real clicks
// and key presses, then checks what the page shows and what it sends. Reads one case file
// (written by the C++ test that exported the page) and exits non-zero with the failures listed.
//
// usage: node solve-page.mjs case.json
import { createServer } from 'node:http';
import { pathToFileURL } from 'node:url';
import { expect, failures, launchBrowser, runChecks, testCase } from './page-case.mjs';

// The Save and Submit addresses of the page point here.
function startServer(port) {
  const posts = [];
  const server = createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      if (request.method === 'POST') posts.push({ path: request.url, body: new URLSearchParams(body) });
      response.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
      response.end('Thank you');
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve({ server, posts })));
}

// A minute: what the page must show comes at once on a quiet machine and soon on a busy one.
async function waitFor(condition, what, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if (await condition()) return true;
    await new Promise((r) => setTimeout(r, 50));
  }
  failures.push('timed out waiting for ' + what);
  return false;
}

const cellSelector = (x, y) => `g.qvp-cell[data-x="${x}"][data-y="${y}"]`;

async function cellState(page, x, y) {
  return page.$eval(cellSelector(x, y), (g) => ({
    entry: g.dataset.entry || '',
    wrong: g.classList.contains('qvp-wrong'),
    current: g.classList.contains('qvp-current'),
    fill: g.querySelector('rect').getAttribute('fill'),
  }));
}

async function typeInto(page, cell, text) {
  await page.click(cellSelector(cell.x, cell.y) + ' rect');
  if ([...text].length === 1) {
    await page.keyboard.press(text);
    return;
  }
  page.once('dialog', (dialog) => dialog.accept(text));
  await page.keyboard.press('Insert');
}

async function checkButtons(page) {
  for (const kind of testCase.hiddenButtons)
    expect((await page.$(`.qvp-actions button[data-kind="${kind}"]`)) === null, `button ${kind} is hidden`);
  for (const [kind, caption] of Object.entries(testCase.captions)) {
    const shown = await page.$(`.qvp-actions button[data-kind="${kind}"]`);
    expect(shown !== null, `button ${kind} is shown`);
    if (shown) expect((await shown.textContent()) === caption, `button ${kind} reads "${caption}"`);
  }
}

async function checkCursorAndWordColours(page) {
  const first = testCase.cells[0];
  await page.click(cellSelector(first.x, first.y) + ' rect');
  const state = await cellState(page, first.x, first.y);
  expect(state.current, 'a clicked square becomes the cursor');
  expect(state.fill.toUpperCase() === testCase.cursorColour.toUpperCase(),
    `the cursor square is drawn in ${testCase.cursorColour} (got ${state.fill})`);
  const inWord = await page.$$eval('g.qvp-inword:not(.qvp-current) rect', (r) => r.map((e) => e.getAttribute('fill')));
  expect(inWord.length > 0 && inWord.every((f) => f.toUpperCase() === testCase.wordColour.toUpperCase()),
    `the rest of the word is drawn in ${testCase.wordColour} (got ${inWord.join(',')})`);
}

async function checkWrongLetterIsMarked(page) {
  const cell = testCase.cells[0];
  const wrong = cell.solution === 'Q' ? 'Z' : 'Q';
  await typeInto(page, cell, wrong);
  await page.click('.qvp-actions button[data-kind="check"]');
  const state = await cellState(page, cell.x, cell.y);
  expect(state.entry === wrong && state.wrong, 'Check marks a wrong letter');
  const right = testCase.cells.find((c) => c.solution !== cell.solution);
  if (right) {
    await typeInto(page, right, right.solution);
    await page.click('.qvp-actions button[data-kind="check"]');
    expect(!(await cellState(page, right.x, right.y)).wrong, 'Check leaves a right letter alone');
  }
}

async function checkRevealWord(page) {
  const cell = testCase.cells[testCase.cells.length - 1];
  await page.click(cellSelector(cell.x, cell.y) + ' rect');
  const word = await page.$$eval('g.qvp-inword', (gs) => gs.map((g) => [g.dataset.x, g.dataset.y]));
  await page.click('.qvp-actions button[data-kind="reveal-word"]');
  for (const [x, y] of word) {
    const expected = testCase.cells.find((c) => String(c.x) === x && String(c.y) === y);
    if (expected)
      expect((await cellState(page, x, y)).entry === expected.solution, `Reveal word fills ${x},${y}`);
  }
}

async function checkKeyboardAndClueList(page) {
  const clues = await page.$$('.qvp-clue');
  if (clues.length < 2) return;
  await clues[1].click();
  const selected = await page.$eval('.qvp-clue.qvp-selected', (li) => li.dataset.word);
  expect(selected === (await clues[1].getAttribute('data-word')), 'clicking a clue selects its entry');
  const background = await clues[1].evaluate((li) => getComputedStyle(li).backgroundColor);
  expect(background === testCase.clueSelectionRgb, `the selected clue shows ${testCase.clueSelectionRgb} (got ${background})`);
  await page.keyboard.press('Tab');
  const next = await page.$eval('.qvp-clue.qvp-selected', (li) => li.dataset.word);
  expect(next === (await clues[2 % clues.length].getAttribute('data-word')), 'Tab goes to the next clue');
  await page.keyboard.press('Shift+Tab');
  const back = await page.$eval('.qvp-clue.qvp-selected', (li) => li.dataset.word);
  expect(back === selected, 'Shift+Tab goes back');
}

async function solveWholeGrid(page) {
  for (const cell of testCase.cells) await typeInto(page, cell, cell.solution);
  for (const cell of testCase.cells) {
    const state = await cellState(page, cell.x, cell.y);
    expect(state.entry === cell.solution, `square ${cell.x},${cell.y} shows ${cell.solution} (got "${state.entry}")`);
  }
  await waitFor(async () => (await page.textContent('.qvp-message')).includes(testCase.completion),
    `the completion message "${testCase.completion}"`);
}

async function checkPosts(page, posts) {
  for (const kind of ['save', 'submit'].filter((k) => k in testCase.captions)) {
    await page.click(`.qvp-actions button[data-kind="${kind}"]`);
    if (!(await waitFor(async () => posts.some((p) => p.path === '/' + kind), `a POST to /${kind}`))) continue;
    const post = posts.find((p) => p.path === '/' + kind);
    expect(post.body.get('solution') === testCase.solutionString,
      `${kind} sends the grid "${testCase.solutionString}" (got "${post.body.get('solution')}")`);
  }
}

// The page on a phone of 390 x 844 CSS pixels, driven by touch alone: the squares are large
// enough for a finger, the current clue shows in its bar, a word is typed as a phone's keyboard
// types (text input without key events) and a square takes several letters.
async function checkPhone(browser) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => failures.push('phone: page error: ' + error.message));
  await page.goto(pathToFileURL(testCase.page).href);
  await page.waitForSelector('div.qv-player[data-ready="true"]');
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  expect(overflow <= 0, `phone: the page fits the screen (${overflow} pixels too wide)`);
  const first = testCase.cells[0];
  // As the phone shows it: a page laid out wider than the screen is drawn shrunk.
  const square = await page.$eval(cellSelector(first.x, first.y) + ' rect',
    (r) => r.getBoundingClientRect().width * window.visualViewport.scale);
  expect(square >= 24, `phone: a square is at least 24 pixels on the screen (got ${square.toFixed(1)})`);

  await page.tap(cellSelector(first.x, first.y) + ' rect');
  const bar = await page.$('.qvp-cluebar');
  const box = bar && (await bar.boundingBox());
  expect(box && box.height > 0 && box.y >= 0 && box.y + box.height <= 844, 'phone: the clue bar is on the screen');
  const selectedClue = await page.$('.qvp-clue.qvp-selected .qvp-text');
  if (selectedClue && box) {
    const clue = (await selectedClue.textContent()).trim();
    const shown = (await bar.textContent()).trim();
    expect(clue !== '' && shown.includes(clue), `phone: the clue bar shows "${clue}" (got "${shown}")`);
  }

  const word = await page.$$eval('g.qvp-inword', (gs) => gs.map((g) => [g.dataset.x, g.dataset.y]));
  // Typing moves the cursor on along the word; tapping the cursor square again would turn it.
  let cursorAt = `${first.x},${first.y}`;
  for (const [i, [x, y]] of word.entries()) {
    const cell = testCase.cells.find((c) => String(c.x) === x && String(c.y) === y);
    if (!cell) continue;
    if (cursorAt !== `${x},${y}`) await page.tap(cellSelector(x, y) + ' rect');
    if ([...cell.solution].length === 1) {
      await page.keyboard.insertText(cell.solution);
      cursorAt = word[i + 1] ? word[i + 1].join(',') : null;
    } else {
      page.once('dialog', (dialog) => dialog.accept(cell.solution));
      await page.tap('.qvp-cluebar .qvp-rebus');
      cursorAt = `${x},${y}`;
    }
    const state = await cellState(page, x, y);
    expect(state.entry === cell.solution, `phone: square ${x},${y} takes ${cell.solution} by touch (got "${state.entry}")`);
  }
  await context.close();
}

async function main() {
  const { server, posts } = await startServer(testCase.port);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 900 } });
    page.on('pageerror', (error) => failures.push('page error: ' + error.message));
    await page.goto(pathToFileURL(testCase.page).href);
    await page.waitForSelector('div.qv-player[data-ready]');
    const ready = await page.getAttribute('div.qv-player', 'data-ready');
    expect(ready === 'true', 'the player starts: ' + (await page.textContent('div.qv-player')));
    if (ready === 'true') {
      await checkButtons(page);
      await checkCursorAndWordColours(page);
      await checkWrongLetterIsMarked(page);
      await checkRevealWord(page);
      await checkKeyboardAndClueList(page);
      await solveWholeGrid(page);
      await checkPosts(page, posts);
      if (testCase.screenshot) await page.screenshot({ path: testCase.screenshot, fullPage: true });
      await checkPhone(browser);
    }
  } finally {
    await browser.close();
    server.close();
  }
}

runChecks(main);
