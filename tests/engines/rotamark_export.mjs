// Runs the built rotamark's command-line export into a folder and reads back what it wrote.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const programs = process.env.ROTAMARK_BIN;
if (!programs) throw new Error('ROTAMARK_BIN must name the folder of the built programs');
export const defaultSprite = path.join(programs, 'sprites', 'world.png');

// Ending by a signal (a test's timeout) also runs the 'exit' handlers that remove the folders.
for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(1));

// A fresh folder below the system's temporary folder, removed when the process exits.
export function scratchFolder(prefix) {
  const folder = mkdtempSync(path.join(tmpdir(), `rotamark-${prefix}-`));
  process.on('exit', () => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// Exports `frames` turns of the sprite as folder/name.png with the extra command-line options;
// throws with rotamark's reason when it refuses.
export function exportRotations(folder, name, frames, options, sprite = defaultSprite) {
  const args = ['--export-rotations', String(frames), ...options, '--output', path.join(folder, `${name}.png`), sprite];
  const run = spawnSync(path.join(programs, 'rotamark'), args, { encoding: 'utf8', timeout: 60000 });
  if (run.status !== 0) {
    throw new Error(`rotamark ${args.join(' ')} failed (status ${run.status}): ${run.error ?? run.stderr}`);
  }
}

export function readJson(file) {
  return JSON.parse(readFileSync(file, 'utf8'));
}
