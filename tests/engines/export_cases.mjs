// The exports that the engines load: how each turns the frames of which sprite (by default the
// program's own) and how it lays them out. The
// reference of a case is an export of its frames alone, turned the same way, which the engines'
// pictures of the frames are compared with.
import { mkdtempSync } from 'node:fs';
import path from 'node:path';
import { writeNarrowSprite } from './narrow_sprite.mjs';
import { exportRotations, readJson, scratchFolder } from './rotamark_export.mjs';

const narrowSprite = path.join(scratchFolder('sprite'), 'narrow.png');
writeNarrowSprite(narrowSprite);

export const exportCases = [
  { name: 'default', frames: 16, turns: [], layout: [] },
  { name: 'padding-2', frames: 16, turns: ['--first', '10'], layout: ['--padding', '2'] },
  { name: 'power-of-two', frames: 12, turns: ['--first', '10'], layout: ['--power-of-two'] },
  { name: 'frames-only', frames: 8, turns: ['--first', '10'], layout: ['--frames', '--no-sheet'] },
  { name: 'odd-count-and-frames', frames: 7, turns: ['--first', '33', '--zoom', '75'], layout: ['--frames'] },
  { name: 'counterclockwise-padded-power-of-two', frames: 5, turns: ['--direction', 'counterclockwise'],
    layout: ['--padding', '3', '--power-of-two'] },
  { name: 'centre-off-the-middle', frames: 9, turns: ['--first', '5'], layout: ['--padding', '1'],
    sprite: narrowSprite },
];

// Exports the case into `folder` as NAME.png with the given descriptions.
export function exportCase(folder, name, exportCase, formats) {
  const formatOptions = formats.flatMap((format) => ['--format', format]);
  exportRotations(folder, name, exportCase.frames, [...exportCase.turns, ...exportCase.layout, ...formatOptions],
    exportCase.sprite);
}

// Exports the frames of the case alone below `work`; returns the frame files in frame order.
export function referenceFrames(work, exportCase) {
  const folder = mkdtempSync(path.join(work, `reference-${exportCase.name}-`));
  exportRotations(folder, 'reference', exportCase.frames, [...exportCase.turns, '--frames', '--no-sheet'],
    exportCase.sprite);
  return readJson(path.join(folder, 'reference.json')).frames.map((frame) => path.join(folder, frame.filename));
}

// The frames of a JSON description in their order, each with its filename, from either shape.
export function describedFrames(description) {
  if (Array.isArray(description.frames)) return description.frames;
  return Object.entries(description.frames).map(([filename, frame]) => ({ filename, ...frame }));
}
