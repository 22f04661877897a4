// Loads rotation sheets as a Godot 3 game does: every export goes into a folder of one Godot
// project, the editor imports their images as it does on opening the project, and Godot's headless
// server runs sprite_frames_check.gd on each, which loads the SpriteFrames resource and checks its
// animation, regions and pixels against the JSON description and the frame images of an export
// of the frames alone.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { exportCase, exportCases, referenceFrames } from './export_cases.mjs';
import { scratchFolder } from './rotamark_export.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const name = 'spin';
const work = scratchFolder('godot3');
const project = path.join(work, 'project');

// Runs Godot 3 on the project; returns its output after asserting that it reported no error.
function runGodot(args, environment = {}) {
  const run = spawnSync('godot3-server', ['--path', project, ...args], {
    encoding: 'utf8', timeout: 60000, env: { ...process.env, LANG: 'en', ...environment },
  });
  const output = `${run.error ?? ''}${run.stdout}${run.stderr}`;
  const faults = run.stderr.split('\n').filter((line) => line.startsWith('FAULT: ') || line.startsWith('ERROR: '));
  assert.deepEqual(faults, [], `godot3-server ${args.join(' ')} reported:\n${output}`);
  assert.equal(run.status, 0, `godot3-server ${args.join(' ')} exited with ${run.status}:\n${output}`);
}

before(() => {
  mkdirSync(project);
  writeFileSync(path.join(project, 'project.godot'), 'config_version=4\n');
  for (const godotCase of exportCases) {
    const folder = path.join(project, godotCase.name);
    mkdirSync(folder);
    exportCase(folder, name, godotCase, ['json-array', 'godot3']);
  }
  runGodot(['--editor', '--quit']);
  const images = exportCases.flatMap((godotCase) => readdirSync(path.join(project, godotCase.name))
    .filter((file) => file.endsWith('.png')).map((file) => path.join(project, godotCase.name, file)));
  assert.deepEqual(images.filter((image) => !existsSync(`${image}.import`)), [], 'the editor left images unimported');
});

for (const godotCase of exportCases) {
  test(`Godot 3 loads the SpriteFrames of the ${godotCase.name} export`, () => {
    runGodot(['--script', path.join(here, 'sprite_frames_check.gd')], {
      SPRITE_FRAMES: `res://${godotCase.name}/${name}.tres`,
      DESCRIPTION: path.join(project, godotCase.name, `${name}.json`),
      REFERENCES: referenceFrames(work, godotCase).join('\n'),
    });
  });
}
