// Runs in the browser, before an engine's page script: the pixels of images decoded by the browser,
// and the comparison of what an engine drew with a reference frame image.
'use strict';

function pixelsOf(source, width, height) {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext('2d');
  context.drawImage(source, 0, 0);
  return context.getImageData(0, 0, width, height).data;
}

async function decodeImage(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url} answered ${response.status}`);
  const bitmap = await createImageBitmap(await response.blob());
  return { width: bitmap.width, height: bitmap.height, pixels: pixelsOf(bitmap, bitmap.width, bitmap.height) };
}

// Pixels of the slot at (left, top) of the drawn canvas that differ from the reference drawn one
// pixel in from the slot's corner on a transparent slot; transparent pixels match whatever their
// colour channels hold.
function differingPixels(drawn, canvasWidth, left, top, slot, reference) {
  let differing = 0;
  for (let y = 0; y < slot.height; ++y) {
    for (let x = 0; x < slot.width; ++x) {
      const at = ((top + y) * canvasWidth + left + x) * 4;
      const rx = x - 1;
      const ry = y - 1;
      const inside = rx >= 0 && ry >= 0 && rx < reference.width && ry < reference.height;
      const expected = inside ? reference.pixels.subarray((ry * reference.width + rx) * 4, (ry * reference.width + rx) * 4 + 4)
        : [0, 0, 0, 0];
      const got = drawn.subarray(at, at + 4);
      const same = (got[3] === 0 && expected[3] === 0) || got.every((value, channel) => value === expected[channel]);
      if (!same) ++differing;
    }
  }
  return differing;
}
