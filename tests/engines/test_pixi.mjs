// Loads rotation sheets as a PixiJS 7 or 8 game does, in headless Chromium: the json-hash description
// through PixiJS's asset loader, an AnimatedSprite of its textures placed by its anchor, every
// frame drawn by WebGL and its pixels compared with the frame images that an export of the frames
// alone writes. PixiJS loads a sheet only, so the exports without one are left out.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { browserForTests, openEnginePage } from './chromium.mjs';
import { describedFrames, exportCase, exportCases, referenceFrames } from './export_cases.mjs';
import { readJson, scratchFolder } from './rotamark_export.mjs';

const name = 'spin';
const work = scratchFolder('pixi');
const browser = browserForTests();

// The two major versions in use, each the script of its npm package.
const versions = [{ major: 7, engine: 'pixi.js/dist/pixi.min.js' }, { major: 8, engine: 'pixi8/dist/pixi.min.js' }];
const sheetCases = exportCases.filter((each) => !each.layout.includes('--no-sheet'));

for (const [{ major, engine }, pixiCase] of versions.flatMap((version) => sheetCases.map((each) => [version, each]))) {
  test(`PixiJS ${major} draws every frame of the ${pixiCase.name} export as its frame image`, async () => {
    const folder = path.join(work, `${pixiCase.name}-${major}`);
    mkdirSync(folder);
    exportCase(folder, name, pixiCase, ['json-hash']);
    const description = readJson(path.join(folder, `${name}.json`));
    const frames = describedFrames(description);
    const references = referenceFrames(work, pixiCase);

    const files = { [`/export/${name}.json`]: path.join(folder, `${name}.json`),
      [`/export/${description.meta.image}`]: path.join(folder, description.meta.image) };
    references.forEach((file, k) => { files[`/reference/${k}.png`] = file; });
    const { page, errors } = await openEnginePage(browser(), {
      engine, script: 'pixi_frames.js', files,
    });
    const drawn = await page.evaluate((args) => window.drawFrames(args), {
      atlas: `/export/${name}.json`, references: references.map((_, k) => `/reference/${k}.png`),
      centre: description.meta.centre,
    });
    await page.close();

    assert.deepEqual(errors, [], 'the page reported errors');
    assert.equal(drawn.version.split('.')[0], String(major), 'another PixiJS ran');
    assert.deepEqual(drawn.names, frames.map((frame) => frame.filename), 'PixiJS orders the frames otherwise');
    assert.deepEqual(drawn.anchor, frames[0].pivot, 'the sprite is not anchored at its pivot');
    const faults = drawn.frames.flatMap((got, k) => [
      (got.width !== frames[k].frame.w || got.height !== frames[k].frame.h)
        && `${got.name} is ${got.width} x ${got.height}, not ${frames[k].frame.w} x ${frames[k].frame.h}`,
      got.differing !== 0 && `${got.differing} pixels of ${got.name} differ from its frame image`,
    ].filter(Boolean));
    assert.deepEqual(faults, []);
  });
}
