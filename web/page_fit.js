// Lays out the page: the game's 514 x 528 frame as large as the screen
// allows, and the touch controls in the room beside or below it. Pixels
// stay even: the game draws the frame at a whole number of canvas pixels
// per frame pixel, nearest neighbour, and the browser smooths only what is
// left between that and the screen. Where a whole scale of the screen's own
// pixels already fills 95 % of the room, the frame is shown at exactly that
// scale and nothing is smoothed. Re-fitted whenever the room changes: a
// rotation, the browser's bars, the on-screen keyboard, full screen.
'use strict';

const QuorelFit = (() => {
  const frameWidth = 514;
  const frameHeight = 528;
  const largestCanvasScale = 4;
  const wholeScaleFill = 0.95;
  // Room the touch controls take: two rows below the frame, or a column
  // beside it (each control 48 CSS pixels high, words about 120 wide).
  const controlsBelow = 116;
  const controlsBeside = 140;

  const canvas = document.getElementById('canvas');
  const controls = document.getElementById('controls');
  const listeners = [];
  let placed = { left: 0, top: 0, scale: 1 };
  let canvasScaleLimit = largestCanvasScale;

  // The part of the window the page can use: the visual viewport, which
  // leaves out the on-screen keyboard and the browser's bars.
  function room() {
    const view = window.visualViewport;
    if (view) return { left: view.offsetLeft, top: view.offsetTop, width: view.width, height: view.height };
    return { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight };
  }

  // CSS pixels per frame pixel at which the frame fits the box.
  function fittingScale(width, height) {
    return Math.max(0.1, Math.min(width / frameWidth, height / frameHeight));
  }

  // Where the controls go, if they are shown: below the frame where the
  // frame leaves more room below than beside it, else beside it.
  function arrange(area, withControls) {
    const free = fittingScale(area.width, area.height);
    if (!withControls) return { scale: free, side: null };
    const below = area.height - frameHeight * free;
    const beside = area.width - frameWidth * free;
    if (below >= beside) {
      return { scale: Math.min(free, fittingScale(area.width, area.height - controlsBelow)), side: 'below' };
    }
    return { scale: Math.min(free, fittingScale(area.width - controlsBeside, area.height)), side: 'beside' };
  }

  // How many canvas pixels a frame pixel gets, and the CSS pixels per frame
  // pixel it is shown at.
  // Below a whole scale that fills the room, the frame is drawn at the next
  // one up and made a little smaller: edges stay sharper than when a smaller
  // frame is enlarged.
  function canvasScale(cssScale, ratio) {
    const devicePixels = cssScale * ratio;
    const whole = Math.min(canvasScaleLimit, Math.floor(devicePixels));
    if (whole >= 1 && whole / devicePixels >= wholeScaleFill) return { canvas: whole, css: whole / ratio, crisp: true };
    const canvas = Math.max(1, Math.min(canvasScaleLimit, Math.ceil(devicePixels)));
    return { canvas, css: cssScale, crisp: false };
  }

  // Without a graphics chip the browser draws WebGL on the processor, where
  // every canvas pixel of every frame costs time: there the canvas keeps the
  // frame's own size, and the browser's smoothing does all the enlarging.
  function drawsInSoftware(gl) {
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    const renderer = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
    return /swiftshader|llvmpipe|softpipe|software/i.test(renderer);
  }

  function useContext(gl) {
    canvasScaleLimit = drawsInSoftware(gl) ? 1 : largestCanvasScale;
    fit();
  }

  // On the screen's own pixel grid, so that nothing is shifted by a part of a pixel.
  function snap(value, ratio) {
    return Math.round(value * ratio) / ratio;
  }

  function placeCanvas(left, top, shown, ratio) {
    const width = snap(frameWidth * shown.css, ratio);
    const height = snap(frameHeight * shown.css, ratio);
    Object.assign(canvas.style, { left: `${left}px`, top: `${top}px`, width: `${width}px`, height: `${height}px` });
    canvas.classList.toggle('crisp', shown.crisp);
    Module.wantedCanvasSize = [frameWidth * shown.canvas, frameHeight * shown.canvas];
    placed = { left, top, scale: width / frameWidth };
  }

  function placeControls(area, frame, side) {
    if (!side) return;
    const box = side === 'below'
      ? { left: area.left, top: frame.top + frame.height, width: area.width, height: area.top + area.height - frame.top - frame.height }
      : { left: frame.left + frame.width, top: area.top, width: area.left + area.width - frame.left - frame.width, height: area.height };
    Object.assign(controls.style, {
      left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px`,
    });
    controls.dataset.side = side;
  }

  // The frame and the controls together, centred in the room.
  function fit() {
    const area = room();
    const ratio = window.devicePixelRatio || 1;
    const withControls = !controls.hidden;
    const { scale, side } = arrange(area, withControls);
    const shown = canvasScale(scale, ratio);
    const width = frameWidth * shown.css;
    const height = frameHeight * shown.css;
    const groupWidth = side === 'beside' ? width + controlsBeside : width;
    const groupHeight = side === 'below' ? height + controlsBelow : height;
    const left = snap(area.left + (area.width - groupWidth) / 2, ratio);
    const top = snap(area.top + (area.height - groupHeight) / 2, ratio);
    placeCanvas(left, top, shown, ratio);
    placeControls(area, { left, top, width, height }, side);
    for (const listener of listeners) listener();
  }

  // A point of the page (CSS pixels) in frame pixels, and back.
  function toFrame(x, y) {
    return { x: (x - placed.left) / placed.scale, y: (y - placed.top) / placed.scale };
  }

  function toPage(x, y) {
    return { x: placed.left + x * placed.scale, y: placed.top + y * placed.scale };
  }

  // CSS pixels per frame pixel as the frame is shown now.
  function scale() {
    return placed.scale;
  }

  window.addEventListener('resize', fit);
  window.visualViewport?.addEventListener('resize', fit);
  window.visualViewport?.addEventListener('scroll', fit);
  document.addEventListener('fullscreenchange', fit);

  return { fit, useContext, toFrame, toPage, scale, onFit: listener => listeners.push(listener), frameWidth, frameHeight };
})();
