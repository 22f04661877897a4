// Runs in the browser: loads a rotation sheet with Phaser's atlas loader (or the frame images of an
// export without a sheet with its image loader), draws every frame with its pivot on the sprite's
// centre in a slot of its own, and counts per slot the pixels that differ from the reference frame
// image, decoded by the same browser, at the slot's corner.
'use strict';

// The source of the frames: the sheet with its atlas, or one image file a frame.
function loadFrames(load, { image, atlas, files }) {
  if (atlas) load.atlas('sheet', image, atlas);
  else files.forEach(({ name, url }) => load.image(name, url));
}

// The loaded frames in Phaser's order, each with the texture key and frame name that draw it.
function loadedFrames(textures, { atlas, files }) {
  if (!atlas) return files.map(({ name }) => ({ name, key: name, frame: textures.get(name).get() }));
  const sheet = textures.get('sheet');
  return sheet.getFrameNames().map((name) => ({ name, key: 'sheet', frame: sheet.get(name) }));
}

// Each drawn slot compared with its reference, beside Phaser's size and pivot of the frame.
function drawnFrames(canvas, loaded, layout, expected) {
  const drawn = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  return loaded.map(({ name, frame }, k) => {
    const corner = layout.corner(k);
    return {
      name,
      width: frame.cutWidth,
      height: frame.cutHeight,
      pivot: frame.customPivot ? { x: frame.pivotX, y: frame.pivotY } : null,
      differing: k < expected.length
        ? differingPixels(drawn, canvas.width, corner.x, corner.y, layout.slot, expected[k]) : null,
    };
  });
}

// Resolves to { names, frames: [{ name, width, height, pivot, differing }] } in the loaded order.
// Frame files carry no pivot, so `files` gives each the pivot of its description.
window.drawFrames = async ({ source, references, centre }) => {
  const expected = await Promise.all(references.map(decodeImage));
  // Even sides: on a canvas of odd size Phaser's camera centres on half a pixel and draws
  // everything one pixel off.
  const even = (side) => side + (side % 2);
  const slot = {
    width: even(Math.max(...expected.map((frame) => frame.width)) + 2),
    height: even(Math.max(...expected.map((frame) => frame.height)) + 2),
  };
  const columns = Math.ceil(Math.sqrt(expected.length));
  const rows = Math.ceil(expected.length / columns);
  const layout = { slot, corner: (k) => ({ x: (k % columns) * slot.width, y: Math.floor(k / columns) * slot.height }) };

  return new Promise((resolve, reject) => {
    const guarded = (body) => function guardedBody(...args) {
      try {
        body.apply(this, args);
      } catch (error) {
        reject(error);
      }
    };
    const game = new Phaser.Game({
      type: Phaser.CANVAS,
      width: columns * slot.width,
      height: rows * slot.height,
      transparent: true,
      // Whole pixels, unfiltered: Phaser's rounding of positions would also draw every frame
      // half a pixel larger, so positions are whole numbers here instead.
      antialias: false,
      roundPixels: false,
      banner: false,
      audio: { noAudio: true },
      scene: {
        preload: guarded(function preload() {
          this.load.on('loaderror', (file) => reject(new Error(`Phaser could not load ${file.src}`)));
          loadFrames(this.load, source);
        }),
        create: guarded(function create() {
          const loaded = loadedFrames(this.textures, source);
          loaded.forEach(({ key, frame }, k) => {
            const corner = layout.corner(k);
            const drawn = this.add.image(corner.x + 1 + centre.x, corner.y + 1 + centre.y, key, frame.name);
            if (source.files) drawn.setOrigin(source.files[k].pivot.x, source.files[k].pivot.y);
          });
          game.events.once('postrender', guarded(() => {
            resolve({ names: loaded.map(({ name }) => name), frames: drawnFrames(game.canvas, loaded, layout, expected) });
          }));
        }),
      },
    });
  });
};
