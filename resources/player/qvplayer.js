// The solving player of interactive puzzle pages. Each exported page holds one or more
// <div class="qv-player"> elements with the puzzle's data file embedded (base64, so that a page
// opened from a local file works) and its name in data-file (fetched instead when the page is
// served over HTTP). Plain JavaScript, no outside code, no network access beyond the data file
// and the Save and Submit addresses the setter chose.
(() => {
  'use strict';

  // Phones and other touch screens.
  const TOUCH_MEDIA = '(max-width:600px),(pointer:coarse)';

  const STYLE = `
.qvp{box-sizing:border-box;max-width:100%;font-family:sans-serif;font-size:14px;color:#000}
.qvp *{box-sizing:border-box}
.qvp-title{font-weight:bold;font-size:16px;margin:0 0 4px}
.qvp-body{display:flex;flex-wrap:wrap;gap:var(--qvp-gutter,5px);align-items:flex-start}
.qvp-left .qvp-body{flex-direction:row-reverse;justify-content:flex-end}
.qvp-below .qvp-body{flex-direction:column}
.qvp-buttons-left{display:flex;gap:var(--qvp-gutter,5px);align-items:flex-start}
.qvp-buttons-left>.qvp-actions{flex-direction:column}
.qvp-gridbox{position:relative;flex:0 1 auto;max-width:100%;outline:none;overflow:auto}
.qvp-grid{display:block;max-width:100%;height:auto;touch-action:manipulation;user-select:none}
.qvp-grid text,.qvp-grid circle,.qvp-grid image,.qvp-grid line,.qvp-grid polyline,.qvp-grid polygon{pointer-events:none}
.qvp-gridbox:focus-within .qvp-grid{outline:2px solid #888}
.qvp-input{position:absolute;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;
  pointer-events:none;font-size:16px}
.qvp-clues{flex:1 1 var(--qvp-clue-width,200px);max-width:var(--qvp-clue-width,200px);
  min-width:min(var(--qvp-clue-width,200px),100%);overflow:auto;max-height:var(--qvp-clue-height,none)}
.qvp-below .qvp-clues{max-width:none;width:100%;flex-basis:auto}
.qvp-right .qvp-clues,.qvp-left .qvp-clues{width:var(--qvp-clue-width,200px);contain:size;align-self:stretch;
  min-height:15em}
.qvp-clues h3{font-size:1.05em;margin:6px 0 2px}
.qvp-clues ol{list-style:none;margin:0;padding:0}
.qvp-clue{cursor:pointer;padding:1px 3px;display:flex;gap:.4em}
.qvp-clue .qvp-num{min-width:1.8em;flex:none}
.qvp-bold-numbers .qvp-num{font-weight:bold}
.qvp-right-numbers .qvp-num{text-align:right}
.qvp-actions{display:flex;flex-wrap:wrap;gap:4px;margin:6px 0}
.qvp-actions button{font:inherit;min-width:4.5em}
.qvp-actions button[aria-pressed=true]{font-weight:bold}
.qvp-alphabet{display:flex;flex-wrap:wrap;gap:2px;margin-top:4px;font-family:monospace}
.qvp-alphabet span{width:1.4em;text-align:center;border:1px solid #999}
.qvp-alphabet span.qvp-used{text-decoration:line-through;color:#999}
/* The status takes the grid's width and never widens its column. */
.qvp-status{display:flex;flex-wrap:wrap;align-items:baseline;gap:0 1em;margin:6px 0;width:0;min-width:100%}
.qvp-message{font-weight:bold;min-height:1em}
.qvp-copyright{font-size:12px;margin-top:4px}
.qvp-timer{font-family:monospace}
.qvp-error{color:#b00;font-weight:bold}
.qvp-cluebar{display:none}
@media ${TOUCH_MEDIA}{
.qvp{padding-bottom:6em}
.qvp-gridcolumn{min-width:0;max-width:100%}
.qvp-grid{max-width:none;min-width:var(--qvp-touch-width,0)}
.qvp-buttons-left{flex-direction:column}
.qvp-buttons-left>.qvp-body{align-self:stretch}
.qvp-buttons-left>.qvp-actions{flex-direction:row}
.qvp-clues,.qvp-right .qvp-clues,.qvp-left .qvp-clues{width:auto;max-width:none;flex-basis:100%;contain:none;
  min-height:0}
.qvp:focus-within .qvp-cluebar{display:flex;flex-wrap:wrap;position:fixed;left:0;right:0;bottom:var(--qvp-keyboard,0px);
  z-index:10;gap:0 .5em;align-items:center;padding:6px 8px;background:#fff;border-top:1px solid #888;
  font-size:16px}
.qvp-cluebar-status{flex-basis:100%;display:flex;gap:1em;font-weight:bold}
.qvp-cluebar-message:empty{display:none}
.qvp-cluebar-text{flex:1;max-height:3em;overflow:auto}
.qvp-cluebar button{font:inherit;min-height:36px}
}
`;
  // Squares are never drawn smaller than this on a touch screen, so a finger can hit one; a grid
  // wider than the screen scrolls instead.
  const TOUCH_SQUARE = 24;

  const SVG = 'http://www.w3.org/2000/svg';
  const SIZE = 32; // one square, in the grid picture's own units
  const BUTTON_KINDS = ['reveal-word', 'check', 'submit', 'save', 'revert', 'solution',
    'reveal-letter', 'pencil'];

  // ---------------------------------------------------------------------------------------
  // Small DOM and XML helpers
  // ---------------------------------------------------------------------------------------
  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function svgElement(tag, attributes) {
    const node = document.createElementNS(SVG, tag);
    for (const [name, value] of Object.entries(attributes || {})) node.setAttribute(name, value);
    return node;
  }

  function children(node, name) {
    return node ? Array.from(node.children).filter((c) => c.localName === name) : [];
  }

  function child(node, name) {
    return children(node, name)[0] || null;
  }

  function attribute(node, name, fallback = '') {
    return node && node.hasAttribute(name) ? node.getAttribute(name) : fallback;
  }

  function flag(node, name, fallback = false) {
    if (!node || !node.hasAttribute(name)) return fallback;
    const value = node.getAttribute(name).trim().toLowerCase();
    return value === 'true' || value === '1';
  }

  function number(node, name, fallback) {
    const value = parseInt(attribute(node, name), 10);
    return Number.isFinite(value) ? value : fallback;
  }

  // "3" or "2-5": the inclusive range of a cell or word coordinate.
  function range(text) {
    const match = /^\s*(\d+)(?:\s*-\s*(\d+))?\s*$/.exec(text || '');
    if (!match) return null;
    const first = parseInt(match[1], 10);
    const last = match[2] ? parseInt(match[2], 10) : first;
    return first <= last ? [first, last] : [last, first];
  }

  function contrastingText(colour) {
    const m = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(colour || '');
    if (!m) return '#000';
    const [r, g, b] = m.slice(1).map((h) => parseInt(h, 16));
    return 0.299 * r + 0.587 * g + 0.114 * b < 140 ? '#fff' : '#000';
  }

  // ---------------------------------------------------------------------------------------
  // Reading the data file: puzzle XML, zipped XML, or the older binary form
  // ---------------------------------------------------------------------------------------
  function base64Bytes(text) {
    const binary = atob(text.replace(/\s+/g, ''));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function loadBytes(host) {
    const file = host.dataset.file;
    if (file && /^https?:$/.test(location.protocol)) {
      try {
        const reply = await fetch(file, { cache: 'no-cache' });
        if (reply.ok) return new Uint8Array(await reply.arrayBuffer());
      } catch (error) {
        // The embedded copy below is the same file.
      }
    }
    const embedded = host.querySelector('script.qv-player-data');
    if (embedded) return base64Bytes(embedded.textContent);
    throw new Error('The puzzle file ' + (file || '') + ' could not be read.');
  }

  function u16(bytes, at) {
    return bytes[at] | (bytes[at + 1] << 8);
  }

  function u32(bytes, at) {
    return (bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)) >>> 0;
  }

  // The first file of a zip archive, found through the central directory so that archives
  // whose local headers leave the sizes to a trailing descriptor read too.
  async function unzipFirst(bytes) {
    let end = -1;
    for (let i = bytes.length - 22; i >= Math.max(0, bytes.length - 65557); --i)
      if (u32(bytes, i) === 0x06054b50) {
        end = i;
        break;
      }
    if (end < 0) throw new Error('The zipped puzzle file is damaged.');
    const directory = u32(bytes, end + 16);
    if (u32(bytes, directory) !== 0x02014b50) throw new Error('The zipped puzzle file is damaged.');
    const method = u16(bytes, directory + 10);
    const packed = u32(bytes, directory + 20);
    const local = u32(bytes, directory + 42);
    if (u32(bytes, local) !== 0x04034b50) throw new Error('The zipped puzzle file is damaged.');
    const start = local + 30 + u16(bytes, local + 26) + u16(bytes, local + 28);
    const data = bytes.subarray(start, start + packed);
    if (method === 0) return data;
    if (method !== 8 || typeof DecompressionStream === 'undefined')
      throw new Error('This browser cannot unzip the puzzle file.');
    const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  function looksLikeXml(bytes) {
    let i = 0;
    if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) i = 3;
    while (i < bytes.length && (bytes[i] === 0x20 || bytes[i] === 0x0a || bytes[i] === 0x0d ||
      bytes[i] === 0x09)) ++i;
    return bytes[i] === 0x3c;
  }

  async function decodePuzzle(bytes, params = {}) {
    if (u32(bytes, 0) === 0x04034b50) bytes = await unzipFirst(bytes);
    if (looksLikeXml(bytes)) return readXmlPuzzle(new TextDecoder('utf-8').decode(bytes));
    return readBinaryPuzzle(bytes, params);
  }

  // ---------------------------------------------------------------------------------------
  // The puzzle XML
  // ---------------------------------------------------------------------------------------
  function readSettings(node) {
    const settings = {
      width: number(node, 'width', 0),
      height: number(node, 'height', 0),
      showAlphabet: flag(node, 'show-alphabet'),
      background: attribute(node, 'background-color', '#FFFFFF'),
      timer: flag(node, 'timer'),
      cursorColour: attribute(node, 'cursor-color', '#FFFF00'),
      wrongColour: attribute(node, 'wrong-letter-color', ''),
      wordColour: attribute(node, 'selected-cells-color', '#C0C0C0'),
      hideNumbers: flag(node, 'hide-numbers'),
      clues: null,
      buttonsBelow: false,
      buttons: [],
      completion: { message: '', url: '', friendly: false, onlyIfCorrect: false, cheating: 0 },
      title: '',
      copyright: '',
      timerStartOnLoad: true,
      timerPause: true,
    };
    const clues = child(node, 'clues');
    if (clues)
      settings.clues = {
        layout: attribute(clues, 'layout', 'right'),
        serif: /times|serif/i.test(attribute(clues, 'font-family')) &&
          !/sans/i.test(attribute(clues, 'font-family')),
        size: number(clues, 'font-size', 12),
        width: number(clues, 'width', 200),
        gutter: number(clues, 'gutter', 5),
        selection: attribute(clues, 'selection-color', '#FF0000'),
        boldNumbers: flag(clues, 'bold-numbers'),
        rightNumbers: flag(clues, 'right-align-numbers'),
        period: flag(clues, 'period-with-numbers'),
        colour: attribute(clues, 'color', ''),
        headingCentred: flag(clues, 'heading-centered'),
      };
    const actions = child(node, 'actions');
    if (actions) {
      settings.buttonsBelow = attribute(actions, 'buttons-layout') === 'below';
      for (const button of Array.from(actions.children))
        if (BUTTON_KINDS.includes(button.localName))
          settings.buttons.push({
            kind: button.localName,
            label: attribute(button, 'label', button.localName),
            url: attribute(button, 'target-url'),
          });
    }
    const completion = child(node, 'completion');
    if (completion)
      settings.completion = {
        message: completion.textContent.trim(),
        url: attribute(completion, 'target-url'),
        friendly: flag(completion, 'friendly-submit'),
        onlyIfCorrect: flag(completion, 'only-if-correct'),
        cheating: number(completion, 'cheating', 0),
      };
    settings.title = (child(node, 'title') || { textContent: '' }).textContent.trim();
    settings.copyright = (child(node, 'copyright') || { textContent: '' }).textContent.trim();
    const timer = child(node, 'timer');
    if (timer) {
      settings.timerStartOnLoad = flag(timer, 'start-on-load', true);
      settings.timerPause = flag(timer, 'allow-pause', true);
    }
    return settings;
  }

  function defaultSettings() {
    return readSettings(document.createElement('x'));
  }

  function readCell(puzzle, node) {
    const xs = range(attribute(node, 'x'));
    const ys = range(attribute(node, 'y'));
    if (!xs || !ys) return;
    const type = attribute(node, 'type', 'letter');
    const picture = child(node, 'background-picture');
    if (xs[0] !== xs[1] || ys[0] !== ys[1]) {
      if (picture) puzzle.pictures.push({ xs, ys, picture: readPicture(picture) });
      for (let y = ys[0]; y <= ys[1]; ++y)
        for (let x = xs[0]; x <= xs[1]; ++x) {
          const cell = puzzle.cellAt(x, y);
          if (cell) cell.type = type === 'clue' ? 'clue' : 'covered';
        }
      return;
    }
    const cell = puzzle.cellAt(xs[0], ys[0]);
    if (!cell) return;
    cell.type = ['block', 'void', 'clue'].includes(type) ? type : 'letter';
    cell.solution = attribute(node, 'solution');
    cell.number = attribute(node, 'number');
    cell.corner = attribute(node, 'top-right-number');
    cell.given = flag(node, 'hint') && cell.solution !== '';
    const state = attribute(node, 'solve-state');
    if (cell.given) cell.entry = cell.solution;
    else if (state) cell.entry = state;
    cell.circle = attribute(node, 'background-shape') === 'circle';
    cell.background = attribute(node, 'background-color');
    cell.foreground = attribute(node, 'foreground-color');
    cell.leftBar = flag(node, 'left-bar');
    cell.topBar = flag(node, 'top-bar');
    if (picture) cell.picture = readPicture(picture);
    cell.clueTexts = children(node, 'clue').map((clue) => ({
      word: attribute(clue, 'word'),
      node: clue,
    }));
    cell.arrows = children(node, 'arrow').map((arrow) => ({
      from: attribute(arrow, 'from'),
      to: attribute(arrow, 'to'),
    }));
  }

  function readPicture(node) {
    const image = child(node, 'encoded-image');
    const format = attribute(node, 'format', 'png').toLowerCase().replace('jpg', 'jpeg');
    return image ? { href: `data:image/${format};base64,${image.textContent.replace(/\s+/g, '')}` }
      : null;
  }

  function wordCells(node) {
    const cells = [];
    const add = (part) => {
      const xs = range(attribute(part, 'x'));
      const ys = range(attribute(part, 'y'));
      if (!xs || !ys) return;
      const across = xs[0] !== xs[1];
      const count = across ? xs[1] - xs[0] : ys[1] - ys[0];
      for (let i = 0; i <= count; ++i)
        cells.push(across ? [xs[0] + i, ys[0]] : [xs[0], ys[0] + i]);
    };
    if (node.hasAttribute('x')) add(node);
    for (const part of children(node, 'cells')) add(part);
    return cells;
  }

  function readXmlPuzzle(text) {
    const document_ = new DOMParser().parseFromString(text, 'application/xml');
    if (document_.getElementsByTagName('parsererror').length)
      throw new Error('The puzzle file is not valid XML.');
    const root = document_.documentElement;
    const settingsNode = child(root, 'applet-settings');
    const settings = settingsNode ? readSettings(settingsNode) : defaultSettings();
    const puzzleNode = root.localName === 'rectangular-puzzle' ? root : child(root, 'rectangular-puzzle');
    if (!puzzleNode) throw new Error('The file holds no puzzle.');
    const kindNode = ['crossword', 'coded'].map((k) => child(puzzleNode, k)).find(Boolean);
    if (!kindNode) throw new Error('This kind of puzzle cannot be solved on this page.');
    const gridNode = child(kindNode, 'grid');
    const width = number(gridNode, 'width', 0);
    const height = number(gridNode, 'height', 0);
    if (width < 1 || height < 1 || width * height > 250000) throw new Error('The puzzle grid is damaged.');
    const puzzle = newPuzzle(width, height);
    puzzle.coded = kindNode.localName === 'coded';
    puzzle.alphabet = attribute(puzzleNode, 'alphabet', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ');
    const look = child(gridNode, 'grid-look');
    puzzle.thickBorder = flag(look, 'thick-border');
    const metadata = child(puzzleNode, 'metadata');
    puzzle.title = (child(metadata, 'title') || { textContent: '' }).textContent.trim();
    puzzle.copyright = (child(metadata, 'copyright') || { textContent: '' }).textContent.trim();
    for (const cell of children(gridNode, 'cell')) readCell(puzzle, cell);
    for (const node of children(kindNode, 'word')) {
      const cells = wordCells(node).filter(([x, y]) => puzzle.isLetter(x, y));
      if (cells.length)
        puzzle.words.set(attribute(node, 'id'), { id: attribute(node, 'id'), cells,
          display: attribute(node, 'solution'), clue: null });
    }
    for (const list of children(kindNode, 'clues')) {
      const group = { title: child(list, 'title'), clues: [] };
      for (const node of children(list, 'clue')) {
        const clue = { word: attribute(node, 'word'), number: attribute(node, 'number'),
          format: attribute(node, 'format'), node };
        group.clues.push(clue);
        const word = puzzle.words.get(clue.word);
        if (word && !word.clue) word.clue = clue;
      }
      puzzle.clueGroups.push(group);
    }
    for (const cell of puzzle.cells)
      for (const text of cell.clueTexts || []) {
        const word = puzzle.words.get(text.word);
        if (word && !word.clueSquare) word.clueSquare = cell;
      }
    return { puzzle: finishPuzzle(puzzle), settings };
  }

  // ---------------------------------------------------------------------------------------
  // The puzzle in memory
  // ---------------------------------------------------------------------------------------
  function newPuzzle(width, height) {
    const cells = [];
    for (let y = 1; y <= height; ++y)
      for (let x = 1; x <= width; ++x)
        cells.push({ x, y, type: 'void', solution: '', entry: '', number: '', corner: '', given: false,
          pencil: false, wrong: false, revealed: false, circle: false, background: '', foreground: '',
          leftBar: false, topBar: false, picture: null, clueTexts: [], arrows: [], words: [] });
    return {
      width, height, cells, words: new Map(), clueGroups: [], pictures: [], coded: false,
      alphabet: '', thickBorder: false, title: '', copyright: '', order: [],
      cellAt(x, y) {
        return x >= 1 && y >= 1 && x <= width && y <= height ? cells[(y - 1) * width + x - 1] : null;
      },
      isLetter(x, y) {
        const cell = this.cellAt(x, y);
        return !!cell && cell.type === 'letter';
      },
    };
  }

  // Each letter square learns its entries; entries without a word element (a plain grid) are
  // found from the blocks and bars; the Tab order follows the clue lists, then the rest.
  function finishPuzzle(puzzle) {
    if (puzzle.words.size === 0) findRuns(puzzle);
    for (const word of puzzle.words.values()) {
      const [a, b] = word.cells;
      word.across = !b || a[1] === b[1];
      for (const [x, y] of word.cells) puzzle.cellAt(x, y).words.push(word);
    }
    const seen = new Set();
    for (const group of puzzle.clueGroups)
      for (const clue of group.clues) {
        const word = puzzle.words.get(clue.word);
        if (word && !seen.has(word)) {
          seen.add(word);
          puzzle.order.push(word);
        }
      }
    for (const word of puzzle.words.values()) if (!seen.has(word)) puzzle.order.push(word);
    return puzzle;
  }

  function findRuns(puzzle) {
    let id = 0;
    for (const across of [true, false])
      for (const cell of puzzle.cells) {
        if (cell.type !== 'letter') continue;
        const [dx, dy] = across ? [1, 0] : [0, 1];
        const before = puzzle.cellAt(cell.x - dx, cell.y - dy);
        const barBefore = across ? cell.leftBar : cell.topBar;
        if (before && before.type === 'letter' && !barBefore) continue;
        const cells = [[cell.x, cell.y]];
        for (let next = puzzle.cellAt(cell.x + dx, cell.y + dy);
          next && next.type === 'letter' && !(across ? next.leftBar : next.topBar);
          next = puzzle.cellAt(next.x + dx, next.y + dy))
          cells.push([next.x, next.y]);
        if (cells.length > 1) puzzle.words.set(String(++id), { id: String(id), cells, display: '', clue: null });
      }
  }

  // ---------------------------------------------------------------------------------------
  // The player
  // ---------------------------------------------------------------------------------------
  class Player {
    constructor(host, puzzle, settings) {
      this.host = host;
      this.puzzle = puzzle;
      this.settings = settings;
      this.cursor = puzzle.cells.find((c) => c.type === 'letter' && !c.given) ||
        puzzle.cells.find((c) => c.type === 'letter') || null;
      this.across = true;
      this.pencil = false;
      this.cheats = 0;
      this.finished = false;
      this.seconds = 0;
      this.timerRunning = false;
      this.storageKey = 'qvplayer:' + location.pathname + ':' + (host.dataset.file || '');
      this.initial = this.snapshot();
      this.restore(this.loadSaved());
      this.build();
      this.select(this.cursor, this.wordAtCursor() ? this.across : !this.across);
      if (settings.timer && settings.timerStartOnLoad) this.startTimer();
    }

    // --- Layout ----------------------------------------------------------------------------
    build() {
      const s = this.settings;
      const host = this.host;
      host.textContent = '';
      host.classList.add('qvp');
      host.style.background = s.background;
      const layout = s.clues ? s.clues.layout : 'right';
      host.classList.add('qvp-' + layout);
      if (s.clues) {
        host.style.setProperty('--qvp-gutter', s.clues.gutter + 'px');
        host.style.setProperty(layout === 'below' ? '--qvp-clue-height' : '--qvp-clue-width',
          s.clues.width + 'px');
      }
      const title = s.title || '';
      if (title) host.append(element('div', 'qvp-title', title));
      const body = element('div', 'qvp-body');
      this.gridBox = element('div', 'qvp-gridbox');
      this.buildGrid();
      const gridColumn = element('div', 'qvp-gridcolumn');
      gridColumn.append(this.gridBox);
      if (s.showAlphabet || this.puzzle.coded) gridColumn.append(this.buildAlphabet());
      gridColumn.append(this.buildStatus());
      body.append(gridColumn);
      if (s.clues && this.puzzle.clueGroups.some((g) => g.clues.length)) body.append(this.buildClues());
      this.actions = this.buildButtons();
      if (this.actions && !s.buttonsBelow) {
        const row = element('div', 'qvp-buttons-left');
        row.append(this.actions, body);
        host.append(row);
      } else {
        host.append(body);
        if (this.actions) host.append(this.actions);
      }
      host.append(this.buildClueBar());
      if (s.copyright) host.append(element('div', 'qvp-copyright', s.copyright));
    }

    // The timer and the messages stand under the grid, where the solver looks, not under a
    // clue list that may be longer than the screen; a phone shows them in the clue bar too.
    buildStatus() {
      const status = element('div', 'qvp-status');
      this.timerViews = [];
      this.messageViews = [];
      if (this.settings.timer) status.append(this.addTimerView());
      this.message = this.addMessageView('qvp-message');
      this.message.setAttribute('role', 'status');
      status.append(this.message);
      return status;
    }

    addTimerView() {
      const view = element('span', 'qvp-timer', '0:00');
      this.timerViews.push(view);
      return view;
    }

    addMessageView(className) {
      const view = element('div', className);
      this.messageViews.push(view);
      return view;
    }

    buildGrid() {
      const p = this.puzzle;
      const border = p.thickBorder ? 3 : 1;
      // Drawn in units of SIZE a square, shown at the square size the setter chose.
      const shown = parseInt(this.host.dataset.square, 10) || SIZE;
      const scale = shown / SIZE;
      const svg = svgElement('svg', {
        class: 'qvp-grid', viewBox: `${-border} ${-border} ${p.width * SIZE + 2 * border} ${p.height * SIZE + 2 * border}`,
        width: Math.round((p.width * SIZE + 2 * border) * scale),
        height: Math.round((p.height * SIZE + 2 * border) * scale), role: 'grid',
      });
      this.cellViews = new Map();
      this.clueSquareViews = new Map();
      for (const cell of p.cells) svg.append(this.buildCell(cell));
      for (const picture of p.pictures) if (picture.picture) svg.append(this.pictureOver(picture));
      svg.append(this.buildBars());
      svg.append(svgElement('rect', { x: -border / 2, y: -border / 2, width: p.width * SIZE + border,
        height: p.height * SIZE + border, fill: 'none', stroke: '#000', 'stroke-width': border }));
      svg.style.setProperty('--qvp-touch-width',
        `${Math.ceil(((p.width * SIZE + 2 * border) * TOUCH_SQUARE) / SIZE)}px`);
      svg.addEventListener('click', (event) => this.onGridClick(event));
      this.input = element('input', 'qvp-input');
      this.input.setAttribute('aria-label', 'Letter');
      this.input.setAttribute('autocomplete', 'off');
      this.input.setAttribute('autocapitalize', 'characters');
      this.input.addEventListener('keydown', (event) => this.onKey(event));
      this.input.addEventListener('input', () => this.onSoftInput());
      this.gridBox.append(svg, this.input);
      this.svg = svg;
    }

    buildCell(cell) {
      const g = svgElement('g', { class: 'qvp-cell', 'data-x': cell.x, 'data-y': cell.y, 'data-type': cell.type });
      const x = (cell.x - 1) * SIZE;
      const y = (cell.y - 1) * SIZE;
      if (cell.type === 'void' || cell.type === 'covered') {
        if (cell.background) g.append(svgElement('rect', { x, y, width: SIZE, height: SIZE, fill: cell.background }));
        return g;
      }
      const fill = cell.type === 'block' ? (cell.background || '#000') : (cell.background || '#fff');
      const square = svgElement('rect', { x, y, width: SIZE, height: SIZE, fill, stroke: '#000', 'stroke-width': 1 });
      g.append(square);
      if (cell.picture) g.append(svgElement('image', { x, y, width: SIZE, height: SIZE, href: cell.picture.href,
        preserveAspectRatio: 'none' }));
      if (cell.type === 'clue') {
        this.drawClueSquare(g, cell, x, y);
        this.clueSquareViews.set(cell, square);
        return g;
      }
      if (cell.type !== 'letter') return g;
      if (cell.circle)
        g.append(svgElement('circle', { cx: x + SIZE / 2, cy: y + SIZE / 2, r: SIZE / 2 - 1.5, fill: 'none',
          stroke: '#000', 'stroke-width': 0.8 }));
      if (cell.number && !this.settings.hideNumbers) {
        const n = svgElement('text', { x: x + 1.5, y: y + 9, 'font-size': 9, class: 'qvp-number' });
        n.textContent = cell.number;
        g.append(n);
      }
      if (cell.corner) {
        const n = svgElement('text', { x: x + SIZE - 1.5, y: y + 9, 'font-size': 9, 'text-anchor': 'end' });
        n.textContent = cell.corner;
        g.append(n);
      }
      for (const arrow of cell.arrows) g.append(this.arrowPath(arrow, x, y));
      const letter = svgElement('text', { x: x + SIZE / 2, y: y + SIZE * 0.78, 'text-anchor': 'middle',
        class: 'qvp-letter' });
      g.append(letter);
      this.cellViews.set(cell, { g, square, letter });
      return g;
    }

    drawClueSquare(g, cell, x, y) {
      const texts = cell.clueTexts;
      const parts = Math.max(1, texts.length);
      texts.forEach((text, i) => {
        const top = y + (SIZE * i) / parts;
        if (i > 0) g.append(svgElement('line', { x1: x, y1: top, x2: x + SIZE, y2: top, stroke: '#000', 'stroke-width': 0.6 }));
        const lines = text.node.textContent.trim().split(/\s*\n\s*|\s*\|\s*/);
        const longest = Math.max(1, ...lines.map((line) => line.length));
        const size = Math.min(10, (SIZE / parts - 2) / Math.max(1, lines.length), (SIZE * 1.7) / longest);
        lines.forEach((line, k) => {
          const t = svgElement('text', { x: x + SIZE / 2, y: top + size * (k + 1), 'font-size': size,
            'text-anchor': 'middle', class: 'qvp-cluesquare-text' });
          t.textContent = line;
          g.append(t);
        });
      });
      g.style.cursor = 'pointer';
    }

    arrowPath(arrow, x, y) {
      const mid = SIZE / 2;
      const starts = { left: [x, y + mid], right: [x + SIZE, y + mid], top: [x + mid, y], bottom: [x + mid, y + SIZE] };
      const steps = { left: [-1, 0], right: [1, 0], top: [0, -1], bottom: [0, 1] };
      const start = starts[arrow.from];
      const step = steps[arrow.to];
      if (!start || !step) return svgElement('g');
      const into = { left: [1, 0], right: [-1, 0], top: [0, 1], bottom: [0, -1] }[arrow.from];
      const bend = [start[0] + into[0] * 5, start[1] + into[1] * 5];
      const tip = [bend[0] + step[0] * 5, bend[1] + step[1] * 5];
      const side = [-step[1] * 2.5, step[0] * 2.5];
      const head = `${tip[0] + step[0] * 3},${tip[1] + step[1] * 3} ${tip[0] + side[0]},${tip[1] + side[1]} ` +
        `${tip[0] - side[0]},${tip[1] - side[1]}`;
      const g = svgElement('g', { class: 'qvp-arrow' });
      g.append(svgElement('polyline', { points: `${start[0]},${start[1]} ${bend[0]},${bend[1]} ${tip[0]},${tip[1]}`,
        fill: 'none', stroke: '#000', 'stroke-width': 0.8 }));
      g.append(svgElement('polygon', { points: head, fill: '#000' }));
      return g;
    }

    pictureOver(picture) {
      const [x0, x1] = picture.xs;
      const [y0, y1] = picture.ys;
      return svgElement('image', { x: (x0 - 1) * SIZE, y: (y0 - 1) * SIZE, width: (x1 - x0 + 1) * SIZE,
        height: (y1 - y0 + 1) * SIZE, href: picture.picture.href, preserveAspectRatio: 'none' });
    }

    buildBars() {
      const g = svgElement('g', { class: 'qvp-bars' });
      for (const cell of this.puzzle.cells) {
        const x = (cell.x - 1) * SIZE;
        const y = (cell.y - 1) * SIZE;
        if (cell.leftBar && cell.x > 1)
          g.append(svgElement('line', { x1: x, y1: y, x2: x, y2: y + SIZE, stroke: '#000', 'stroke-width': 3.5 }));
        if (cell.topBar && cell.y > 1)
          g.append(svgElement('line', { x1: x, y1: y, x2: x + SIZE, y2: y, stroke: '#000', 'stroke-width': 3.5 }));
      }
      return g;
    }

    buildAlphabet() {
      this.alphabetView = element('div', 'qvp-alphabet');
      for (const letter of Array.from(this.puzzle.alphabet || 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')) {
        const span = element('span', '', letter);
        span.dataset.letter = letter;
        this.alphabetView.append(span);
      }
      return this.alphabetView;
    }

    buildClues() {
      const c = this.settings.clues;
      const box = element('div', 'qvp-clues');
      this.clueBox = box;
      box.style.fontFamily = c.serif ? 'serif' : 'sans-serif';
      box.style.fontSize = c.size + 'px';
      if (c.colour) box.style.color = c.colour;
      if (c.boldNumbers) box.classList.add('qvp-bold-numbers');
      if (c.rightNumbers) box.classList.add('qvp-right-numbers');
      this.clueViews = new Map();
      for (const group of this.puzzle.clueGroups) {
        if (group.title) {
          const heading = element('h3');
          appendMarkup(heading, group.title);
          if (c.headingCentred) heading.style.textAlign = 'center';
          box.append(heading);
        }
        const list = element('ol');
        for (const clue of group.clues) {
          const item = element('li', 'qvp-clue');
          item.dataset.word = clue.word;
          item.append(element('span', 'qvp-num', clue.number + (c.period && clue.number ? '.' : '')));
          const text = element('span', 'qvp-text');
          appendMarkup(text, clue.node);
          if (clue.format) text.append(' (' + clue.format + ')');
          item.append(text);
          item.addEventListener('click', () => {
            const word = this.puzzle.words.get(clue.word);
            if (word) this.selectWord(word);
          });
          list.append(item);
          if (!this.clueViews.has(clue.word)) this.clueViews.set(clue.word, item);
        }
        box.append(list);
      }
      return box;
    }

    // The current clue where a phone's keyboard cannot hide it, with the way to put several
    // letters in a square that a keyboard without an Insert key lacks.
    buildClueBar() {
      const bar = element('div', 'qvp-cluebar');
      this.clueBar = bar;
      this.clueBarText = element('div', 'qvp-cluebar-text');
      const rebus = element('button', 'qvp-rebus', 'Rebus');
      rebus.type = 'button';
      rebus.title = 'Several letters in this square';
      rebus.addEventListener('click', () => {
        this.rebusEntry();
        this.focus();
      });
      const status = element('div', 'qvp-cluebar-status');
      if (this.settings.timer) status.append(this.addTimerView());
      status.append(this.addMessageView('qvp-cluebar-message'));
      bar.append(status, this.clueBarText, rebus);
      const viewport = window.visualViewport;
      if (viewport) {
        const place = () => bar.style.setProperty('--qvp-keyboard',
          `${Math.max(0, window.innerHeight - viewport.height - viewport.offsetTop)}px`);
        viewport.addEventListener('resize', place);
        viewport.addEventListener('scroll', place);
      }
      return bar;
    }

    paintClueBar(word) {
      this.clueBarText.textContent = '';
      if (!word) return;
      if (word.clue) {
        this.clueBarText.append(element('b', '', word.clue.number ? word.clue.number + ' ' : ''));
        appendMarkup(this.clueBarText, word.clue.node);
        if (word.clue.format) this.clueBarText.append(' (' + word.clue.format + ')');
      } else if (word.clueSquare) {
        const text = word.clueSquare.clueTexts.find((t) => t.word === word.id);
        if (text) this.clueBarText.append(text.node.textContent.trim());
      }
    }

    buildButtons() {
      const buttons = this.settings.buttons;
      if (!buttons.length && !(this.settings.timer && this.settings.timerPause)) return null;
      const bar = element('div', 'qvp-actions');
      this.buttonViews = {};
      for (const button of buttons) {
        const view = element('button', 'qvp-' + button.kind, button.label);
        view.type = 'button';
        view.dataset.kind = button.kind;
        if (button.kind === 'pencil') view.setAttribute('aria-pressed', 'false');
        view.addEventListener('click', () => {
          this.command(button);
          this.focus();
        });
        this.buttonViews[button.kind] = view;
        bar.append(view);
      }
      if (this.settings.timer && this.settings.timerPause) {
        const pause = element('button', 'qvp-pause', 'Pause');
        pause.type = 'button';
        pause.addEventListener('click', () => (this.timerRunning ? this.stopTimer() : this.startTimer()));
        bar.append(pause);
      }
      return bar;
    }

    // --- Selection and drawing -------------------------------------------------------------
    wordAtCursor(across = this.across) {
      return this.cursor ? this.cursor.words.find((w) => w.across === across) || null : null;
    }

    currentWord() {
      return this.wordAtCursor() || this.wordAtCursor(!this.across);
    }

    select(cell, across) {
      if (!cell) return;
      this.cursor = cell;
      this.across = across;
      if (!this.wordAtCursor() && this.wordAtCursor(!across)) this.across = !across;
      this.paint();
    }

    selectWord(word) {
      const [x, y] = word.cells.find(([cx, cy]) => !this.puzzle.cellAt(cx, cy).entry) || word.cells[0];
      this.select(this.puzzle.cellAt(x, y), word.across);
      this.focus();
    }

    focus() {
      this.input.focus({ preventScroll: true });
    }

    paint() {
      const word = this.currentWord();
      const inWord = new Set(word ? word.cells.map(([x, y]) => this.puzzle.cellAt(x, y)) : []);
      for (const [cell, view] of this.cellViews) {
        let fill = cell.background || '#fff';
        if (inWord.has(cell)) fill = this.settings.wordColour;
        if (cell === this.cursor) fill = this.settings.cursorColour;
        view.square.setAttribute('fill', fill);
        const text = cell.entry || '';
        view.letter.textContent = text;
        view.letter.setAttribute('font-size', text.length > 1 ? Math.max(8, 20 / text.length * 1.6) : 20);
        view.letter.setAttribute('fill', cell.wrong ? (this.settings.wrongColour || '#E00000')
          : cell.pencil ? '#888' : cell.revealed ? '#0040C0' : (cell.foreground || '#000'));
        view.g.dataset.entry = text;
        view.g.classList.toggle('qvp-wrong', cell.wrong);
        view.g.classList.toggle('qvp-current', cell === this.cursor);
        view.g.classList.toggle('qvp-inword', inWord.has(cell));
      }
      for (const [cell, square] of this.clueSquareViews)
        square.setAttribute('fill', word && word.clueSquare === cell ? this.settings.wordColour : (cell.background || '#fff'));
      this.paintClues(word);
      this.paintClueBar(word);
      this.paintAlphabet();
      this.placeInput();
    }

    // The hidden input that takes the typing lies over the cursor square, so that a phone keeps
    // that square in view above its keyboard; a grid that scrolls shows the square.
    placeInput() {
      if (!this.cursor) return;
      const unit = this.svg.getBoundingClientRect().width / this.svg.viewBox.baseVal.width;
      const border = this.puzzle.thickBorder ? 3 : 1;
      const left = ((this.cursor.x - 1) * SIZE + border) * unit;
      const top = ((this.cursor.y - 1) * SIZE + border) * unit;
      Object.assign(this.input.style, { left: left + 'px', top: top + 'px', width: SIZE * unit + 'px',
        height: SIZE * unit + 'px' });
      keepInView(this.gridBox, left, top, SIZE * unit);
      this.keepAboveClueBar();
    }

    // A phone's clue bar covers the foot of the screen: the page scrolls so that the cursor
    // square stands above it.
    keepAboveClueBar() {
      const bar = this.clueBar.getBoundingClientRect();
      if (bar.height === 0) return;
      const square = this.input.getBoundingClientRect();
      if (square.bottom > bar.top) window.scrollBy(0, square.bottom - bar.top);
      else if (square.top < 0) window.scrollBy(0, square.top);
    }

    paintClues(word) {
      if (!this.clueViews) return;
      const c = this.settings.clues;
      for (const [id, item] of this.clueViews) {
        const selected = word && word.id === id;
        item.classList.toggle('qvp-selected', !!selected);
        item.style.background = selected ? c.selection : '';
        item.style.color = selected ? contrastingText(c.selection) : '';
        // The list scrolls, never the page: scrolling the page to a clue would take the grid,
        // and the message under it, out of view.
        if (selected) scrollWithin(this.clueBox, item);
      }
    }

    paintAlphabet() {
      if (!this.alphabetView) return;
      const used = new Set(this.puzzle.cells.filter((c) => c.type === 'letter' && c.entry).map((c) => c.entry));
      for (const span of this.alphabetView.children) span.classList.toggle('qvp-used', used.has(span.dataset.letter));
    }

    // --- Mouse and keyboard ----------------------------------------------------------------
    onGridClick(event) {
      const box = this.svg.getBoundingClientRect();
      const x = Math.floor(((event.clientX - box.left) / box.width) * this.puzzle.width) + 1;
      const y = Math.floor(((event.clientY - box.top) / box.height) * this.puzzle.height) + 1;
      const cell = this.puzzle.cellAt(x, y);
      this.focus();
      if (!cell) return;
      if (cell.type === 'clue') {
        const linked = cell.clueTexts.map((t) => this.puzzle.words.get(t.word)).filter(Boolean);
        if (linked.length) {
          const current = linked.indexOf(this.currentWord());
          this.selectWord(linked[(current + 1) % linked.length]);
        }
        return;
      }
      if (cell.type !== 'letter') return;
      this.select(cell, cell === this.cursor ? !this.across : this.across);
    }

    onKey(event) {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      const key = event.key;
      const handled = this.handleKey(key, event.shiftKey);
      if (handled) event.preventDefault();
    }

    onSoftInput() {
      const text = this.input.value;
      this.input.value = '';
      for (const ch of Array.from(text)) this.handleKey(ch, false);
    }

    handleKey(key, shift) {
      if (!this.cursor) return false;
      const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
      if (moves[key]) {
        const [dx, dy] = moves[key];
        const across = dx !== 0;
        if (across !== this.across && this.cursor.words.some((w) => w.across === across)) this.select(this.cursor, across);
        else this.moveBy(dx, dy);
        return true;
      }
      if (key === 'Tab') {
        this.nextWord(shift ? -1 : 1);
        return true;
      }
      if (key === ' ' || key === 'Enter') {
        this.select(this.cursor, !this.across);
        return true;
      }
      if (key === 'Backspace') {
        this.backspace();
        return true;
      }
      if (key === 'Delete') {
        this.setEntry(this.cursor, '');
        this.paint();
        return true;
      }
      if (key === 'Insert' || key === 'Escape') {
        this.rebusEntry();
        return true;
      }
      if ([...key].length === 1 && key.trim() !== '') {
        this.type(key.toLocaleUpperCase());
        return true;
      }
      return false;
    }

    moveBy(dx, dy) {
      for (let cell = this.puzzle.cellAt(this.cursor.x + dx, this.cursor.y + dy); cell;
        cell = this.puzzle.cellAt(cell.x + dx, cell.y + dy))
        if (cell.type === 'letter') {
          this.select(cell, this.across);
          return;
        }
    }

    nextWord(step) {
      const order = this.puzzle.order;
      if (!order.length) return;
      const at = order.indexOf(this.currentWord());
      const next = order[(at + step + order.length) % order.length];
      this.selectWord(next);
    }

    stepInWord(step) {
      const word = this.currentWord();
      if (!word) return;
      const at = word.cells.findIndex(([x, y]) => x === this.cursor.x && y === this.cursor.y);
      const next = word.cells[at + step];
      if (next) this.select(this.puzzle.cellAt(next[0], next[1]), word.across);
    }

    type(letter) {
      if (this.cursor.given) {
        this.stepInWord(1);
        return;
      }
      this.setEntry(this.cursor, letter);
      this.stepInWord(1);
      this.paint();
      this.afterChange();
    }

    backspace() {
      if (this.cursor.entry && !this.cursor.given) this.setEntry(this.cursor, '');
      else {
        this.stepInWord(-1);
        if (!this.cursor.given) this.setEntry(this.cursor, '');
      }
      this.paint();
    }

    rebusEntry() {
      if (this.cursor.given) return;
      const text = window.prompt('Letters for this square:', this.cursor.entry || '');
      if (text === null) return;
      this.setEntry(this.cursor, text.trim().toLocaleUpperCase());
      this.paint();
      this.afterChange();
    }

    // In a coded puzzle a letter belongs to its code number, so every square of that number
    // takes it.
    setEntry(cell, text) {
      const cells = this.puzzle.coded && cell.number
        ? this.puzzle.cells.filter((c) => c.type === 'letter' && c.number === cell.number && !c.given)
        : [cell];
      for (const c of cells) {
        c.entry = text;
        c.pencil = this.pencil && text !== '';
        c.wrong = false;
        c.revealed = false;
      }
    }

    // --- Commands --------------------------------------------------------------------------
    command(button) {
      const actions = {
        'reveal-word': () => this.cheat(() => this.reveal(this.currentWordCells())),
        'reveal-letter': () => this.cheat(() => this.reveal([this.cursor])),
        solution: () => this.cheat(() => this.reveal(this.letterCells())),
        check: () => this.check(),
        revert: () => this.revert(),
        pencil: () => this.togglePencil(),
        save: () => this.save(button.url),
        submit: () => this.submit(button.url),
      };
      actions[button.kind]();
    }

    letterCells() {
      return this.puzzle.cells.filter((c) => c.type === 'letter');
    }

    currentWordCells() {
      const word = this.currentWord();
      return word ? word.cells.map(([x, y]) => this.puzzle.cellAt(x, y)) : [this.cursor];
    }

    cheat(action) {
      const limit = this.settings.completion.cheating;
      if (limit > 0 && this.cheats >= limit) {
        this.say('No more reveals are allowed.');
        return;
      }
      ++this.cheats;
      action();
      if (limit > 0 && this.cheats >= limit)
        for (const kind of ['reveal-word', 'reveal-letter', 'solution'])
          if (this.buttonViews[kind]) this.buttonViews[kind].disabled = true;
    }

    reveal(cells) {
      for (const cell of cells) {
        if (!cell || cell.given || !cell.solution) continue;
        cell.entry = cell.solution;
        cell.revealed = true;
        cell.wrong = false;
        cell.pencil = false;
      }
      this.paint();
      this.afterChange();
    }

    check() {
      let wrong = 0;
      for (const cell of this.letterCells()) {
        cell.wrong = !!cell.entry && !!cell.solution && cell.entry !== cell.solution;
        if (cell.wrong) ++wrong;
      }
      this.paint();
      this.say(wrong ? `${wrong} letter${wrong > 1 ? 's are' : ' is'} wrong.` : 'No wrong letters so far.');
    }

    togglePencil() {
      this.pencil = !this.pencil;
      this.buttonViews.pencil.setAttribute('aria-pressed', String(this.pencil));
    }

    snapshot() {
      return this.letterCells().map((c) => [c.entry, c.pencil]);
    }

    restore(state) {
      if (!state) return;
      this.letterCells().forEach((cell, i) => {
        if (!state[i] || cell.given) return;
        [cell.entry, cell.pencil] = state[i];
        cell.wrong = false;
      });
    }

    loadSaved() {
      try {
        const saved = JSON.parse(localStorage.getItem(this.storageKey) || 'null');
        return Array.isArray(saved) && saved.length === this.letterCells().length ? saved : null;
      } catch (error) {
        return null;
      }
    }

    revert() {
      this.restore(this.loadSaved() || this.initial);
      this.finished = false;
      this.paint();
    }

    // The grid as the solution string: one character for every letter square, row by row, "-"
    // for an empty one (a square of several letters gives its first).
    gridText() {
      return this.letterCells().map((c) => (c.entry ? [...c.entry][0] : '-')).join('');
    }

    // One line per entry: its letters, a tab, and the letters set out as the answer is shown.
    friendlyText() {
      const lines = [];
      for (const word of this.puzzle.words.values()) {
        const letters = word.cells.map(([x, y]) => this.puzzle.cellAt(x, y).entry || '-').join('');
        let shown = '';
        let k = 0;
        const queue = Array.from(letters);
        for (const ch of Array.from(word.display || letters)) shown += /[\p{L}\p{N}]/u.test(ch) ? (queue[k++] || '-') : ch;
        lines.push(letters + '\t' + shown);
      }
      return lines.join('\n');
    }

    postGrid(url) {
      const body = new URLSearchParams();
      body.set('solution', this.settings.completion.friendly ? this.friendlyText() : this.gridText());
      body.set('title', this.settings.title || this.puzzle.title);
      if (this.settings.timer) body.set('time', String(this.seconds));
      body.set('complete', String(this.isCorrect()));
      const crossOrigin = new URL(url, location.href).origin !== location.origin;
      return fetch(url, { method: 'POST', body, mode: crossOrigin ? 'no-cors' : 'cors' });
    }

    save(url) {
      try {
        localStorage.setItem(this.storageKey, JSON.stringify(this.snapshot()));
      } catch (error) {
        // A page from a local file may have no storage; the address below still gets it.
      }
      if (!url) {
        this.say('Saved.');
        return;
      }
      this.postGrid(url).then(() => this.say('Saved.'), () => this.say('The grid could not be saved.'));
    }

    submit(url) {
      if (!url) {
        this.say('No address to submit to was given.');
        return;
      }
      this.postGrid(url).then(async (reply) => {
        const text = reply.type === 'opaque' ? '' : (await reply.text()).replace(/<[^>]*>/g, ' ').trim();
        this.say(text ? text.slice(0, 500) : 'Submitted.');
      }, () => this.say('The grid could not be submitted.'));
    }

    say(text) {
      for (const view of this.messageViews) view.textContent = text;
      if (!matchMedia(TOUCH_MEDIA).matches) this.message.scrollIntoView({ block: 'nearest' });
    }

    isFull() {
      return this.letterCells().every((c) => c.entry);
    }

    isCorrect() {
      return this.letterCells().every((c) => c.entry && (!c.solution || c.entry === c.solution));
    }

    afterChange() {
      if (this.settings.timer && !this.timerRunning && !this.finished) this.startTimer();
      if (this.finished || !this.isFull()) return;
      const c = this.settings.completion;
      if (c.onlyIfCorrect && !this.isCorrect()) return;
      this.finished = true;
      this.stopTimer();
      if (c.url) {
        window.location.href = new URL(c.url, location.href).href;
        return;
      }
      this.say(c.message || (this.isCorrect() ? 'Congratulations! The puzzle is solved correctly.'
        : 'The grid is full.'));
      for (const view of this.messageViews) view.classList.add('qvp-complete');
    }

    startTimer() {
      if (this.timerRunning || !this.settings.timer) return;
      this.timerRunning = true;
      this.tick = setInterval(() => {
        ++this.seconds;
        const m = Math.floor(this.seconds / 60);
        const s = String(this.seconds % 60).padStart(2, '0');
        for (const view of this.timerViews) view.textContent = `${m}:${s}`;
      }, 1000);
    }

    stopTimer() {
      this.timerRunning = false;
      clearInterval(this.tick);
    }
  }

  // Scrolls the box itself, never the page, so that the square at left, top (in the box's
  // content) shows whole.
  function keepInView(box, left, top, size) {
    if (left < box.scrollLeft) box.scrollLeft = left;
    else if (left + size > box.scrollLeft + box.clientWidth) box.scrollLeft = left + size - box.clientWidth;
    if (top < box.scrollTop) box.scrollTop = top;
    else if (top + size > box.scrollTop + box.clientHeight) box.scrollTop = top + size - box.clientHeight;
  }

  // Scrolls a list box so that the item shows; the page stays where it is, so a phone whose
  // clues stand below the grid keeps the grid in view.
  function scrollWithin(box, item) {
    const outer = box.getBoundingClientRect();
    const inner = item.getBoundingClientRect();
    if (inner.top < outer.top) box.scrollTop -= outer.top - inner.top;
    else if (inner.bottom > outer.bottom) box.scrollTop += Math.min(inner.bottom - outer.bottom, inner.top - outer.top);
  }

  // Clue text in the file carries a few style tags (b, i, u, sub, sup, span); they are rebuilt
  // as elements here and everything else becomes text, so a clue can never inject mark-up.
  function appendMarkup(target, node) {
    const allowed = { b: 'b', strong: 'b', i: 'i', em: 'i', u: 'u', sub: 'sub', sup: 'sup', span: 'span' };
    for (const part of Array.from(node.childNodes)) {
      if (part.nodeType === Node.TEXT_NODE || part.nodeType === Node.CDATA_SECTION_NODE) {
        target.append(part.nodeValue);
      } else if (part.nodeType === Node.ELEMENT_NODE) {
        const tag = allowed[part.localName.toLowerCase()];
        const holder = tag ? document.createElement(tag) : document.createDocumentFragment();
        appendMarkup(holder, part);
        target.append(holder);
      }
    }
  }


  // ---------------------------------------------------------------------------------------
  // The older binary data file (big-endian), with the settings that went with it as the
  // player element's data attributes
  // ---------------------------------------------------------------------------------------
  const CODE_PAGES = { 238: 'windows-1250', 204: 'windows-1251', 161: 'windows-1253', 162: 'windows-1254',
    177: 'windows-1255', 178: 'windows-1256', 186: 'windows-1257', 163: 'windows-1258', 222: 'windows-874',
    128: 'shift_jis', 129: 'euc-kr', 134: 'gbk', 136: 'big5' };

  class BinaryReader {
    constructor(bytes) {
      this.bytes = bytes;
      this.at = 0;
      this.text = new TextDecoder('windows-1252');
    }

    byte() {
      if (this.at >= this.bytes.length) throw new Error('The puzzle file is cut short.');
      return this.bytes[this.at++];
    }

    raw(count) {
      if (this.at + count > this.bytes.length) throw new Error('The puzzle file is cut short.');
      const part = this.bytes.subarray(this.at, this.at + count);
      this.at += count;
      return part;
    }

    u32() {
      return ((this.byte() << 24) | (this.byte() << 16) | (this.byte() << 8) | this.byte()) >>> 0;
    }

    string8() {
      return this.text.decode(this.raw(this.byte()));
    }

    string16() {
      return this.text.decode(this.raw((this.byte() << 8) | this.byte()));
    }

    colour() {
      this.byte();
      return '#' + [this.byte(), this.byte(), this.byte()].map((v) => v.toString(16).padStart(2, '0')).join('');
    }

    useCharset(charset) {
      const name = CODE_PAGES[charset];
      if (name) this.text = new TextDecoder(name);
    }
  }

  function readBinaryPuzzle(bytes, params) {
    const r = new BinaryReader(bytes);
    const settings = defaultSettings();
    const buttons = r.byte();
    const options = r.byte();
    if (options & 0x10) {
      r.byte();
      r.useCharset(r.byte());
    }
    const captions = [];
    for (let i = 0; i < 7; ++i) captions[i] = buttons & (1 << i) ? r.string8() : '';
    settings.completion.message = r.string16();
    const layout = r.byte();
    const extra = layout & 0x40 ? r.byte() : 0;
    const width = r.byte();
    const height = r.byte();
    if (width < 1 || height < 1) throw new Error('The puzzle grid is damaged.');
    const numbering = r.byte();
    if (numbering & 0x08) settings.wrongColour = r.colour();
    r.byte(); // the square size: the page gives the player its size
    const alphabetKind = r.byte();
    const alphabet = alphabetKind & 0x03 ? r.string8() : '';
    r.colour();
    const blockColour = r.colour();
    r.colour();
    if (extra & 0x04) r.colour();
    settings.wordColour = r.colour();
    settings.cursorColour = r.colour();
    settings.hideNumbers = (numbering & 0x03) === 2;
    settings.buttonsBelow = (options & 0x04) !== 0;
    settings.completion.onlyIfCorrect = (options & 0x08) !== 0;
    settings.completion.friendly = (options & 0x80) !== 0;
    BUTTON_KINDS.forEach((kind, i) => {
      if (buttons & (1 << i))
        settings.buttons.push({ kind, label: captions[i] || 'Pencil',
          url: kind === 'submit' ? params.submit || '' : kind === 'save' ? params.save || '' : '' });
    });

    const puzzle = newPuzzle(width, height);
    puzzle.coded = (alphabetKind & 0x01) !== 0;
    puzzle.alphabet = alphabet || 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
    settings.showAlphabet = (alphabetKind & 0x03) !== 0;
    puzzle.thickBorder = (options & 0x01) !== 0;
    const text = r.raw(width * height);
    const letters = Array.from(text).filter((c) => c !== 0x23 && c !== 0x20).length;
    const numbers = (numbering & 0x03) === 0 && letters > 0 ? r.text.decode(r.raw(r.u32())) : '';
    const flags = r.raw(width * height);
    const corners = [];
    flags.forEach((f) => { if (f & 0x40) corners.push(r.string8()); });
    const solution = r.byte() ? r.text.decode(r.raw(letters)) : '';
    let nextNumber = 0;
    let letterIndex = 0;
    let cornerIndex = 0;
    let numberIndex = 0;
    puzzle.cells.forEach((cell, i) => {
      const ch = text[i];
      const f = flags[i];
      cell.leftBar = (f & 0x02) !== 0;
      cell.topBar = (f & 0x04) !== 0;
      cell.circle = (f & 0x20) !== 0;
      if (ch === 0x23) cell.type = 'block';
      else if (ch === 0x20) cell.type = 'void';
      else {
        cell.type = 'letter';
        cell.solution = solution ? solution[letterIndex] : '';
        if (ch !== 0x3f) {
          cell.given = true;
          cell.entry = cell.solution = r.text.decode(new Uint8Array([ch]));
        }
        ++letterIndex;
      }
      if (f & 0x01) {
        if ((numbering & 0x03) === 0) {
          cell.number = numbers.substr(numberIndex * 3, 3).trim();
          ++numberIndex;
        } else cell.number = String(++nextNumber);
      }
      if (f & 0x40) cell.corner = corners[cornerIndex++];
      if (f & 0x08) cell.background = r.colour();
      if (f & 0x10) cell.foreground = r.colour();
      if (cell.type === 'block' && !cell.background) cell.background = blockColour;
    });
    if (options & 0x20) for (let i = 0; i < width + height; ++i) r.string8();
    const separators = (options & 0x02) !== 0;
    readBinaryClues(r, puzzle, settings, layout & 0x3f, (extra & 0x01) !== 0, separators);
    applyBinaryParams(settings, params);
    return { puzzle: finishPuzzle(puzzle), settings };
  }

  function applyBinaryParams(settings, params) {
    if (params.backcolor) settings.background = params.backcolor;
    if (params.finishedurl) settings.completion.url = params.finishedurl;
    if (params.timer) settings.timer = true;
    if (params.cluecolor && settings.clues) settings.clues.colour = params.cluecolor;
  }

  // The entry that starts at a square runs to a block, the edge or a bar (bars that only mark
  // the words of a phrase do not end it).
  function binaryRun(puzzle, x, y, across, separators) {
    const cells = [];
    for (let cell = puzzle.cellAt(x, y); cell && cell.type === 'letter';) {
      cells.push([cell.x, cell.y]);
      const next = across ? puzzle.cellAt(cell.x + 1, cell.y) : puzzle.cellAt(cell.x, cell.y + 1);
      if (!next || (!separators && (across ? next.leftBar : next.topBar))) break;
      cell = next;
    }
    return cells;
  }

  function readBinaryClues(r, puzzle, settings, layout, hintLinks, separators) {
    if (r.byte() !== 2) {
      findRuns(puzzle);
      return;
    }
    const selection = r.colour();
    const font = r.byte();
    const headingStyle = r.byte();
    const numberStyle = r.byte();
    const viewSize = r.u32();
    const gutter = r.u32();
    settings.clues = { layout: ['right', 'left', 'below'][Math.min(layout, 2)], serif: font >= 128,
      size: font & 0x7f, width: viewSize, gutter, selection, boldNumbers: (numberStyle & 0x02) !== 0,
      rightNumbers: (numberStyle & 0x01) !== 0, period: (numberStyle & 0x08) !== 0, colour: '',
      headingCentred: (headingStyle & 0x04) !== 0 };
    let id = 0;
    for (let list = 0; list < 2; ++list) {
      const heading = r.string8();
      const group = { title: styledNode(heading), clues: [] };
      const count = r.u32();
      for (let k = 0; k < count; ++k) {
        const colByte = r.byte();
        const rowByte = r.byte();
        const parts = [[colByte & 0x7f, rowByte & 0x7f, (rowByte & 0x80) !== 0]];
        if (colByte & 0x80)
          for (let x = r.byte(); x !== 0; x = r.byte()) {
            const yb = r.byte();
            parts.push([x, yb & 0x7f, (yb & 0x80) !== 0]);
          }
        const label = r.string8();
        if (hintLinks) r.string16();
        const clueText = r.string16();
        const cells = parts.flatMap(([x, y, across]) => binaryRun(puzzle, x, y, across, separators));
        if (!cells.length) continue;
        const wordId = String(++id);
        const node = styledNode(clueText);
        puzzle.words.set(wordId, { id: wordId, cells, display: '', clue: null });
        group.clues.push({ word: wordId, number: label, format: '', node });
      }
      puzzle.clueGroups.push(group);
    }
    for (const group of puzzle.clueGroups)
      for (const clue of group.clues) puzzle.words.get(clue.word).clue = clue;
  }

  // The binary file's clue text: style bytes 1 to 4 (plain, bold, italic, both) between the
  // characters, and byte 1 before the enumeration.
  function styledNode(text) {
    const holder = document.createElement('span');
    let target = holder;
    for (const ch of Array.from(text)) {
      const code = ch.charCodeAt(0);
      if (code >= 1 && code <= 4) {
        target = holder;
        if (code === 2 || code === 4) target = target.appendChild(document.createElement('b'));
        if (code === 3 || code === 4) target = target.appendChild(document.createElement('i'));
      } else target.append(ch);
    }
    return holder;
  }

  async function start(host) {
    try {
      const { puzzle, settings } = await decodePuzzle(await loadBytes(host), host.dataset);
      host.qvPlayer = new Player(host, puzzle, settings);
      host.dataset.ready = 'true';
    } catch (error) {
      host.textContent = '';
      host.append(element('p', 'qvp-error', error.message));
      host.dataset.ready = 'error';
    }
  }

  // Pages from templates made before phones were thought of lack this, and a phone would draw
  // them shrunk to a third.
  function ensureViewport() {
    if (document.querySelector('meta[name="viewport"]')) return;
    const meta = document.createElement('meta');
    meta.name = 'viewport';
    meta.content = 'width=device-width, initial-scale=1';
    document.head.append(meta);
  }

  function startAll() {
    ensureViewport();
    const style = element('style', '', STYLE);
    document.head.append(style);
    for (const host of document.querySelectorAll('div.qv-player')) start(host);
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', startAll);
  else startAll();
})();
