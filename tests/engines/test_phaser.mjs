// Loads rotation sheets as a Phaser game does, in headless Chromium: the sheet and its atlas
// through Phaser's atlas loader (or, with no sheet, the frame files the description names), every
// frame drawn with its pivot on the sprite's centre, and the drawn pixels compared with the frame
// images that an export of the frames alone writes.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { browserForTests, openEnginePage } from './chromium.mjs';
import { describedFrames, exportCase, exportCases, referenceFrames } from './export_cases.mjs';
import { readJson, scratchFolder } from './rotamark_export.mjs';

const name = 'spin';
const work = scratchFolder('phaser');
const browser = browserForTests();

const shapes = ['json-array', 'json-hash'];
const webCases = exportCases.flatMap((each) => shapes.map((shape) => [each, shape]));

// What the page loads the frames from: the sheet the description names with its atlas, or, with
// no sheet, the frame files it names; `files` maps each to its folder's file.
function frameSource(folder, description, files) {
  const frames = describedFrames(description);
  files[`/export/${name}.json`] = path.join(folder, `${name}.json`);
  const image = description.meta.image;
  if (image) {
    files[`/export/${image}`] = path.join(folder, image);
    return { image: `/export/${image}`, atlas: `/export/${name}.json` };
  }
  frames.forEach(({ filename }) => { files[`/export/${filename}`] = path.join(folder, filename); });
  return { files: frames.map(({ filename, pivot }) => ({ name: filename, url: `/export/${filename}`, pivot })) };
}

for (const [webCase, shape] of webCases) {
  test(`Phaser draws every frame of the ${webCase.name} export in ${shape} as its frame image`, async () => {
    const folder = path.join(work, `${webCase.name}-${shape}`);
    mkdirSync(folder);
    exportCase(folder, name, webCase, [shape]);
    const description = readJson(path.join(folder, `${name}.json`));
    const frames = describedFrames(description);
    const references = referenceFrames(work, webCase);

    const files = {};
    const source = frameSource(folder, description, files);
    references.forEach((file, k) => { files[`/reference/${k}.png`] = file; });
    const { page, errors } = await openEnginePage(browser(), {
      engine: 'phaser/dist/phaser.min.js', script: 'phaser_frames.js', files,
    });
    const drawn = await page.evaluate((args) => window.drawFrames(args), {
      source, references: references.map((_, k) => `/reference/${k}.png`), centre: description.meta.centre,
    });
    await page.close();

    assert.deepEqual(errors, [], 'the page reported errors');
    assert.deepEqual(drawn.names, frames.map((frame) => frame.filename), 'Phaser names other frames');
    const faults = drawn.frames.flatMap((got, k) => {
      const want = frames[k];
      return [
        (got.width !== want.frame.w || got.height !== want.frame.h)
          && `${got.name} is ${got.width} x ${got.height}, not ${want.frame.w} x ${want.frame.h}`,
        source.atlas && (got.pivot?.x !== want.pivot.x || got.pivot?.y !== want.pivot.y)
          && `Phaser reads the pivot of ${got.name} as ${JSON.stringify(got.pivot)}`,
        got.differing !== 0 && `${got.differing} pixels of ${got.name} differ from its frame image`,
      ].filter(Boolean);
    });
    assert.deepEqual(faults, []);
  });
}
