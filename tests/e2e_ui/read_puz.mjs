// Prints what an outside .puz reader finds in a file: the size, each row of the solution ('#'
// for a block), and the number of across and down clues, one fact a line.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const here = path.dirname(new URL(import.meta.url).pathname);
const reader = path.join(here, '../../tools/js/node_modules/@xwordly/xword-parser/dist/index.mjs');
const { parse } = await import(pathToFileURL(reader).href);

const puzzle = parse(readFileSync(process.argv[2]));
console.log(`size ${puzzle.grid.width}x${puzzle.grid.height}`);
for (const row of puzzle.grid.cells)
  console.log('row ' + row.map((cell) => (cell.isBlack ? '#' : cell.solution || '?')).join(''));
console.log(`across ${puzzle.clues.across.length}`);
console.log(`down ${puzzle.clues.down.length}`);
