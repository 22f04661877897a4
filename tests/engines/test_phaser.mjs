// Loads rotation sheets as a Phaser game does, in headless Chromium: the sheet and its atlas
// through Phaser's atlas loader, every frame drawn with its pivot on the sprite's centre, and the
// drawn pixels compared with the frame images that an export of the frames alone writes.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openServedPage, startChromium } from './chromium.mjs';
import { describedFrames, exportCase, exportCases, referenceFrames } from './export_cases.mjs';
import { readJson, scratchFolder } from './rotamark_export.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageFiles = {
  '/': path.join(here, 'phaser_page.html'),
  '/phaser.js': path.join(here, 'node_modules', 'phaser', 'dist', 'phaser.min.js'),
  '/atlas_frames.js': path.join(here, 'atlas_frames.js'),
};
const name = 'spin';
const work = scratchFolder('phaser');

let browser;
before(async () => {
  browser = await startChromium();
});
after(async () => {
  await browser?.close();
});

const shapes = ['json-array', 'json-hash'];
const sheetCases = exportCases.filter((each) => each.sheet).flatMap((each) => shapes.map((shape) => [each, shape]));

for (const [sheetCase, shape] of sheetCases) {
  test(`Phaser draws every frame of the ${sheetCase.name} export in ${shape} as its frame image`, async () => {
    const folder = path.join(work, `${sheetCase.name}-${shape}`);
    mkdirSync(folder);
    exportCase(folder, name, sheetCase, [shape]);
    const description = readJson(path.join(folder, `${name}.json`));
    const { meta } = description;
    const frames = describedFrames(description);
    const references = referenceFrames(work, sheetCase);
    const files = { ...pageFiles, [`/export/${meta.image}`]: path.join(folder, meta.image),
      [`/export/${name}.json`]: path.join(folder, `${name}.json`) };
    references.forEach((file, k) => { files[`/reference/${k}.png`] = file; });
    const { page, errors } = await openServedPage(browser, files);
    const drawn = await page.evaluate((args) => window.drawAtlasFrames(args), {
      image: `/export/${meta.image}`, atlas: `/export/${name}.json`,
      references: references.map((_, k) => `/reference/${k}.png`), centre: meta.centre,
    });
    await page.close();

    assert.deepEqual(errors, [], 'the page reported errors');
    assert.deepEqual(drawn.names, frames.map((frame) => frame.filename), 'Phaser names other frames');
    const faults = drawn.frames.flatMap((got, k) => {
      const want = frames[k];
      return [
        (got.width !== want.frame.w || got.height !== want.frame.h)
          && `${got.name} is ${got.width} x ${got.height}, not ${want.frame.w} x ${want.frame.h}`,
        want.pivot && (got.pivot?.x !== want.pivot.x || got.pivot?.y !== want.pivot.y)
          && `Phaser reads the pivot of ${got.name} as ${JSON.stringify(got.pivot)}`,
        got.differing !== 0 && `${got.differing} pixels of ${got.name} differ from its frame image`,
      ].filter(Boolean);
    });
    assert.deepEqual(faults, []);
  });
}
