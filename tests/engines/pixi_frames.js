// Runs in the browser: loads a rotation sheet as a PixiJS 7 game does, with Assets.load of its
// description and an AnimatedSprite of the sheet's textures in their order; shows each frame in
// turn with the sprite placed by its anchor at the sprite's centre, one pixel in from the corner of
// a transparent WebGL canvas, and counts the pixels that differ from the reference frame image.
'use strict';

// Resolves to { names, anchor, frames: [{ name, width, height, differing }] } in the sheet's order.
window.drawFrames = async ({ atlas, references, centre }) => {
  const expected = await Promise.all(references.map(decodeImage));
  const sheet = await PIXI.Assets.load(atlas);
  const names = Object.keys(sheet.textures);
  const sprite = new PIXI.AnimatedSprite(Object.values(sheet.textures));
  const slot = {
    width: Math.max(...expected.map((frame) => frame.width)) + 2,
    height: Math.max(...expected.map((frame) => frame.height)) + 2,
  };
  const renderer = new PIXI.Renderer({ ...slot, backgroundAlpha: 0, antialias: false });
  if (renderer.type !== PIXI.RENDERER_TYPE.WEBGL) throw new Error('PixiJS has no WebGL renderer here');
  sprite.position.set(1 + centre.x, 1 + centre.y);
  const frames = names.map((name, k) => {
    sprite.gotoAndStop(k);
    renderer.render(sprite);
    const drawn = renderer.extract.pixels();
    return {
      name,
      width: sprite.texture.frame.width,
      height: sprite.texture.frame.height,
      differing: k < expected.length ? differingPixels(drawn, slot.width, 0, 0, slot, expected[k]) : null,
    };
  });
  renderer.destroy();
  return { names, anchor: { x: sprite.anchor.x, y: sprite.anchor.y }, frames };
};
