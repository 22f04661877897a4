// Loads rotation sheets as a Godot 3 game does: each export is put into a folder of a Godot
// project, and Godot's headless server runs sprite_frames_check.gd, which loads the SpriteFrames
// resource and checks its animation, regions and pixels against the JSON description and the
// frame images of an export of the frames alone.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { exportCase, exportCases, referenceFrames } from './export_cases.mjs';
import { scratchFolder } from './rotamark_export.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const name = 'spin';
const work = scratchFolder('godot3');

function runGodot(project, environment) {
  return spawnSync('godot3-server', ['--path', project, '--script', path.join(here, 'sprite_frames_check.gd')], {
    encoding: 'utf8', timeout: 60000, env: { ...process.env, LANG: 'en', LC_ALL: 'C.UTF-8', ...environment },
  });
}

for (const godotCase of exportCases) {
  test(`Godot 3 loads the SpriteFrames of the ${godotCase.name} export`, () => {
    const project = path.join(work, godotCase.name);
    const sprites = path.join(project, 'sprites');
    mkdirSync(sprites, { recursive: true });
    writeFileSync(path.join(project, 'project.godot'), 'config_version=4\n');
    exportCase(sprites, name, godotCase, ['json-array', 'godot3']);

    const run = runGodot(project, {
      SPRITE_FRAMES: `res://sprites/${name}.tres`,
      DESCRIPTION: path.join(sprites, `${name}.json`),
      REFERENCES: referenceFrames(work, godotCase).join('\n'),
    });
    const faults = run.stderr.split('\n').filter((line) => line.startsWith('FAULT: ') || line.startsWith('ERROR: '));
    assert.deepEqual(faults, [], `Godot reported:\n${run.stdout}${run.stderr}`);
    assert.equal(run.status, 0, `Godot exited with ${run.status}:\n${run.stdout}${run.stderr}`);
  });
}
