// Loads rotation sheets as a Phaser game does, in headless Chromium: the sheet and its atlas
// through Phaser's atlas loader, every frame drawn with its pivot on the sprite's centre, and the
// drawn pixels compared with the frame images that an export of the frames alone writes.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openServedPage, startChromium } from './chromium.mjs';
import { exportCases, exportOptions, referenceOptions } from './export_cases.mjs';
import { exportRotations, readJson, scratchFolder } from './rotamark_export.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageFiles = {
  '/': path.join(here, 'phaser_page.html'),
  '/phaser.js': path.join(here, 'node_modules', 'phaser', 'dist', 'phaser.min.js'),
  '/atlas_frames.js': path.join(here, 'atlas_frames.js'),
};
const name = 'spin';
const work = scratchFolder('phaser');

// The frame file paths of an export of the frames alone, in the order of its description.
function referenceFrames(exportCase) {
  const folder = path.join(work, `reference-${exportCase.name}`);
  mkdirSync(folder);
  exportRotations(folder, name, exportCase.frames, referenceOptions(exportCase));
  return readJson(path.join(folder, `${name}.json`)).frames.map((frame) => path.join(folder, frame.filename));
}

let browser;
before(async () => {
  browser = await startChromium();
});
after(async () => {
  await browser?.close();
});

for (const exportCase of exportCases.filter((each) => each.sheet)) {
  test(`Phaser draws every frame of the ${exportCase.name} export as its frame image`, async () => {
    const folder = path.join(work, exportCase.name);
    mkdirSync(folder);
    exportRotations(folder, name, exportCase.frames, exportOptions(exportCase));
    const description = readJson(path.join(folder, `${name}.json`));
    const { frames, meta } = description;
    const references = referenceFrames(exportCase);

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
