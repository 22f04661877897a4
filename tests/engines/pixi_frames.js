// Runs in the browser: loads a rotation sheet as a PixiJS game does, with Assets.load of its
// description and an AnimatedSprite of the sheet's textures in their order; shows each frame in
// turn with the sprite placed by its anchor at the sprite's centre, one pixel in from the corner of
// a transparent WebGL canvas, and counts the pixels that differ from the reference frame image.
// The calls are those PixiJS 7 and 8 share.
'use strict';

// Resolves to { version, names, anchor, frames: [{ name, width, height, differing }] } in the
// sheet's order.
window.drawFrames = async ({ atlas, references, centre }) => {
  const expected = await Promise.all(references.map(decodeImage));
  const sheet = await PIXI.Assets.load(atlas);
  const names = Object.keys(sheet.textures);
  const sprite = new PIXI.AnimatedSprite(Object.values(sheet.textures));
  const slot = {
    width: Math.max(...expected.map((frame) => frame.width)) + 2,
    height: Math.max(...expected.map((frame) => frame.height)) + 2,
  };
  const renderer = await PIXI.autoDetectRenderer({
    ...slot, backgroundAlpha: 0, antialias: false, preserveDrawingBuffer: true, preference: 'webgl',
  });
  if (renderer.type !== (PIXI.RendererType ?? PIXI.RENDERER_TYPE).WEBGL) throw new Error('PixiJS draws without WebGL');
  sprite.position.set(1 + centre.x, 1 + centre.y);
  const frames = names.map((name, k) => {
    sprite.gotoAndStop(k);
    renderer.render(sprite);
    const drawn = pixelsOf(renderer.canvas ?? renderer.view, slot.width, slot.height);
    return {
      name,
      width: sprite.texture.frame.width,
      height: sprite.texture.frame.height,
      differing: k < expected.length ? differingPixels(drawn, slot.width, 0, 0, slot, expected[k]) : null,
    };
  });
  renderer.destroy();
  return { version: PIXI.VERSION, names, anchor: { x: sprite.anchor.x, y: sprite.anchor.y }, frames };
};
