// Checks a .puz file the program wrote against what the puzzle should hold, with two readers
// that share nothing with the program's writer: the outside reader @xwordly/xword-parser (grid,
// solution, rebus squares, circles, titles, notes, the scrambled flag) and this script's own
// reading of the published layout (version, puzzle type, every checksum, and a scrambled solution
// unscrambled with its key).
//
// Usage: node puz-check.mjs <node_modules folder> <file.puz> <expected.json>
// The expectation: {"width", "height", "rows": ["CAT", "A.A", ...] (a rebus square's first
// letter), "rebus": {"row,col": "TEXT"}, "circles": ["row,col"], "titles": [title, author,
// copyright], "notes", "version": "1.3" or "2.0", "type": 1 or 1025 (diagramless), "scrambled",
// "key": 1234 when scrambled, "firstAcross": the first across clue when it is to be checked,
// "across" and "down": every clue of each direction when they are to be checked}; rows and
// columns count from 0. Texts are the puzzle's own: the
// file's bytes are read as UTF-8 in version 2 and as Windows-1252 before, as the format has it.
// Prints one line per fault and exits 1 when there is any; prints "ok" otherwise.
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [modules, puzFile, expectedFile] = process.argv.slice(2);
const reader = path.join(modules, '@xwordly/xword-parser/dist/index.mjs');
const { parsePuz } = await import(pathToFileURL(reader).href);
const bytes = fs.readFileSync(puzFile);
const expected = JSON.parse(fs.readFileSync(expectedFile, 'utf8'));
const faults = [];
const version = expected.version || '1.3';
const diagramless = expected.type === 0x0401;

// Windows-1252 from 0x80 to 0x9f, where it differs from Latin-1; Node's own decoder treats the
// two as one.
const cp1252High = '\u20ac\x81\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039' +
  '\u0152\x8d\u017d\x8f\x90\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161' +
  '\u203a\u0153\x9d\u017e\u0178';

// The reader hands the file's text bytes over as Latin-1 characters.
function text(latin1) {
  const bytes = Buffer.from(latin1 || '', 'latin1');
  if (version.startsWith('2'))
    return new TextDecoder('utf-8').decode(bytes);
  return [...bytes].map((b) => (b >= 0x80 && b < 0xa0 ? cp1252High[b - 0x80]
                                                      : String.fromCharCode(b))).join('');
}

function check(what, actual, wanted) {
  if (JSON.stringify(actual) !== JSON.stringify(wanted))
    faults.push(`${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(wanted)}`);
}

// --- The outside reader -------------------------------------------------------------------

function checkWithOutsideReader() {
  const puzzle = parsePuz(bytes);
  check('width', puzzle.width, expected.width);
  check('height', puzzle.height, expected.height);
  const rows = puzzle.grid.map((row) =>
    row.map((cell) => (cell.isBlack ? '.' : cell.solution)).join(''));
  if (!expected.rows)
    return;
  if (!expected.scrambled)
    check('solution', rows, expected.rows);
  else
    check('blocks', rows.map((r) => r.replace(/[^.]/g, '-')),
          expected.rows.map((r) => r.replace(/[^.]/g, '-')));
  const rebus = {};
  const circles = [];
  puzzle.grid.forEach((row, r) => row.forEach((cell, c) => {
    if (cell.hasRebus)
      rebus[`${r},${c}`] = puzzle.rebusTable ? text(puzzle.rebusTable.get(cell.rebusKey)) : undefined;
    if (cell.isCircled)
      circles.push(`${r},${c}`);
  }));
  check('rebus squares', rebus, expected.rebus || {});
  check('circles', circles, expected.circles || []);
  check('notes', text(puzzle.metadata.notes), expected.notes || '');
  if (expected.titles) {
    const { title, author, copyright } = puzzle.metadata;
    check('titles', [title, author, copyright].map(text), expected.titles);
  }
  if (expected.firstAcross !== undefined)
    check('first across clue', text(puzzle.across[0].text), expected.firstAcross);
  for (const direction of ['across', 'down'])
    if (expected[direction] !== undefined)
      check(`${direction} clues`, puzzle[direction].map((clue) => text(clue.text)),
            expected[direction]);
  // The reader calls any restriction of the solution scrambled.
  check('scrambled flag', puzzle.isScrambled, !!(expected.scrambled || expected.restricted));
}

// --- The published layout -----------------------------------------------------------------

// The format's checksum: a rotate right by one bit, then the byte added.
function cksum(data, sum = 0) {
  for (const byte of data) {
    sum = (sum & 1) ? ((sum >> 1) | 0x8000) : (sum >> 1);
    sum = (sum + byte) & 0xffff;
  }
  return sum;
}

function readLayout() {
  const start = bytes.indexOf(Buffer.from('ACROSS&DOWN\0', 'latin1')) - 2;
  const at = (offset) => start + offset;
  const u16 = (offset) => bytes.readUInt16LE(at(offset));
  const width = bytes[at(0x2c)];
  const height = bytes[at(0x2d)];
  const clueCount = u16(0x2e);
  const cells = width * height;
  let pos = at(0x34);
  const solution = bytes.subarray(pos, pos + cells);
  const player = bytes.subarray(pos + cells, pos + 2 * cells);
  pos += 2 * cells;
  const strings = [];
  for (let i = 0; i < clueCount + 4; ++i) {
    const end = bytes.indexOf(0, pos);
    strings.push(bytes.subarray(pos, end));
    pos = end + 1;
  }
  const sections = [];
  while (pos + 8 <= bytes.length) {
    const length = bytes.readUInt16LE(pos + 4);
    sections.push({
      tag: bytes.subarray(pos, pos + 4).toString('latin1'),
      sum: bytes.readUInt16LE(pos + 6),
      data: bytes.subarray(pos + 8, pos + 8 + length),
      end: bytes[pos + 8 + length],
    });
    pos += 9 + length;
  }
  return { start, at, u16, width, height, solution, player, strings, sections, end: pos };
}

// Title, author and copyright and the notes count with their NUL when not empty; clues without.
function textSum(strings, sum) {
  const [title, author, copyright] = strings;
  for (const text of [title, author, copyright])
    if (text.length > 0)
      sum = cksum(Buffer.concat([text, Buffer.from([0])]), sum);
  for (const clue of strings.slice(3, -1))
    sum = cksum(clue, sum);
  const notes = strings[strings.length - 1];
  if (notes.length > 0)
    sum = cksum(Buffer.concat([notes, Buffer.from([0])]), sum);
  return sum;
}

function checkVersionAndType(layout) {
  check('version', bytes.subarray(layout.at(0x18), layout.at(0x1c)).toString('latin1'),
        version + '\0');
  check('puzzle type', layout.u16(0x30), expected.type || 1);
}

function checkChecksums(layout) {
  const { at, u16, solution, player, strings } = layout;
  const cib = cksum(bytes.subarray(at(0x2c), at(0x34)));
  check('header checksum', u16(0x0e), cib);
  const fileSum = textSum(strings, cksum(player, cksum(solution, cib)));
  check('file checksum', u16(0x00), fileSum);
  const parts = [cib, cksum(solution), cksum(player), textSum(strings, 0)];
  const mask = Buffer.from('ICHEATED', 'latin1');
  const masked = [];
  for (let i = 0; i < 4; ++i)
    masked[i] = mask[i] ^ (parts[i] & 0xff);
  for (let i = 0; i < 4; ++i)
    masked[4 + i] = mask[4 + i] ^ (parts[i] >> 8);
  check('masked checksums', [...bytes.subarray(at(0x10), at(0x18))], masked);
  for (const section of layout.sections) {
    check(`${section.tag} checksum`, section.sum, cksum(section.data));
    check(`${section.tag} end`, section.end, 0);
  }
  check('bytes after the sections', bytes.length - layout.end, 0);
}

// The letters down the columns, left to right, blocks left out: a diagramless puzzle marks its
// blocks ':', any other puzzle '.'.
function columnOrder(layout) {
  const block = diagramless ? 0x3a : 0x2e;
  const places = [];
  for (let x = 0; x < layout.width; ++x)
    for (let y = 0; y < layout.height; ++y) {
      const i = y * layout.width + x;
      if (layout.solution[i] !== block)
        places.push(i);
    }
  return places;
}

// Undoes the four rounds of the published scrambling, last round first: each round shifted
// every letter by the key's digits in turn, cut the letters at its own digit, and interleaved
// the two halves with the second half's letters first.
function unscramble(text, key) {
  const digits = String(key).split('').map(Number);
  let letters = text.split('');
  for (let round = 3; round >= 0; --round) {
    const half = Math.floor(letters.length / 2);
    const unshuffled = new Array(letters.length);
    for (let j = 0; j < half; ++j) {
      unshuffled[half + j] = letters[2 * j];
      unshuffled[j] = letters[2 * j + 1];
    }
    if (letters.length % 2)
      unshuffled[letters.length - 1] = letters[letters.length - 1];
    letters = unshuffled;
    const cut = digits[round] < letters.length ? digits[round] : 0;
    letters = letters.slice(letters.length - cut).concat(letters.slice(0, letters.length - cut));
    letters = letters.map((c, j) =>
      String.fromCharCode(65 + ((c.charCodeAt(0) - 65 - digits[j % 4] + 26 * 10) % 26)));
  }
  return letters.join('');
}

function checkScrambling(layout) {
  const state = layout.u16(0x32);
  if (!expected.scrambled) {
    check('solution state', state, expected.restricted ? 2 : 0);
    check('scrambled checksum', layout.u16(0x1e), 0);
    return;
  }
  check('solution state', state, 4);
  const places = columnOrder(layout);
  const stored = places.map((i) => String.fromCharCode(layout.solution[i])).join('');
  if (!expected.rows) {
    // A solution known only scrambled: the key must give letters of the stored checksum.
    if (expected.key !== undefined)
      check('checksum of the letters the key gives', layout.u16(0x1e),
            cksum(Buffer.from(unscramble(stored, expected.key), 'latin1')));
    return;
  }
  const wanted = places.map((i) => expected.rows[Math.floor(i / layout.width)]
    [i % layout.width]).join('');
  check('scrambled checksum', layout.u16(0x1e), cksum(Buffer.from(wanted, 'latin1')));
  if (expected.key !== undefined) {
    check('unscrambled with the key', unscramble(stored, expected.key), wanted);
    if (wanted.length > 4)
      check('letters moved by scrambling', stored === wanted, false);
  }
}

try {
  checkWithOutsideReader();
} catch (error) {
  faults.push(`the outside reader refused the file: ${error.message}`);
}
const layout = readLayout();
checkVersionAndType(layout);
checkChecksums(layout);
checkScrambling(layout);
if (faults.length > 0) {
  console.log(faults.join('\n'));
  process.exit(1);
}
console.log('ok');
