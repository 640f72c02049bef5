// A finger plays the game. It moves the game's pointer as a mouse would,
// and putting it down never clicks: a click comes only when it lifts.
//
// While the square aims on the board, the finger aims from below: the
// square is drawn a finger's width above it, so the finger never hides it,
// and follows as the finger slides; lifting commits the square where it
// stands, and sliding the aim off the board before lifting commits nothing.
// Elsewhere a finger is led onto the nearest box the game can click (a menu
// item, an arrow, "menu"), each box answering to at least 44 CSS pixels
// each way where its neighbours leave the room; the box lights up while the
// finger is on it, and lifting there clicks it. While the game is paused, a
// tap asks it to go on.
//
// The game says once a pass what it offers (Module.pageView, from
// src/platform/page_web.cpp); the pointer reaches it as mouse events on the
// canvas, the same way a mouse's do.
'use strict';

const QuorelTouch = (() => {
  const canvas = document.getElementById('canvas');
  const aimAbove = 64;      // CSS pixels from the finger up to the point it aims at
  const fingerReach = 44;   // CSS pixels each way that a box answers to, at least
  const tapSlop = 12;       // CSS pixels a tap may wander and stay a tap
  const settleMs = 60;      // a lifting finger may roll: the aim it held this long before counts
  const settleSlop = 6;     // ...if it moved no more than this many CSS pixels since
  const leaveAfterPasses = 3;
  let finger = null;        // the one finger that plays; others are ignored
  let pointerShown = false;

  function view() {
    return Module.pageView || { targets: [], board: {}, pause: 0, aiming: false };
  }

  // --- the game's pointer, moved as a mouse moves it --------------------------

  function sendMouse(type, point, buttons) {
    const page = QuorelFit.toPage(Math.floor(point.x) + 0.5, Math.floor(point.y) + 0.5);
    canvas.dispatchEvent(new MouseEvent(type, {
      clientX: page.x, clientY: page.y, button: 0, buttons, bubbles: true, cancelable: true, view: window,
    }));
  }

  function pointTo(point) {
    sendMouse('mousemove', point, 0);
    pointerShown = true;
  }

  function clickAt(point) {
    pointTo(point);
    sendMouse('mousedown', point, 1);
    sendMouse('mouseup', point, 0);
  }

  function hidePointer() {
    if (!pointerShown) return;
    canvas.dispatchEvent(new MouseEvent('mouseleave', { bubbles: false, view: window }));
    pointerShown = false;
  }

  // The pointer goes once the game has taken the click that came with it,
  // unless another finger has come down meanwhile.
  function hidePointerSoon() {
    const due = (Module.eventWaits || 0) + leaveAfterPasses;
    const check = () => {
      if (finger) return;
      if ((Module.eventWaits || 0) >= due) hidePointer();
      else setTimeout(check, 20);
    };
    setTimeout(check, 20);
  }

  // --- where a finger lands -----------------------------------------------------

  function reach() {
    return fingerReach / QuorelFit.scale();
  }

  function inBox(box, point, margin = 0) {
    return point.x >= box.left - margin && point.x <= box.left + box.width + margin &&
      point.y >= box.top - margin && point.y <= box.top + box.height + margin;
  }

  // The box grown, around its middle, to a finger's reach each way.
  function zoneOf(box) {
    const width = Math.max(box.width, reach());
    const height = Math.max(box.height, reach());
    return { left: box.left + (box.width - width) / 2, top: box.top + (box.height - height) / 2, width, height };
  }

  function middleOf(box) {
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  }

  function distance(a, b) {
    return Math.hypot(a.x - b.x, a.y - b.y);
  }

  // The box whose zone holds the point, the nearest by its middle where
  // zones overlap.
  function targetAt(point) {
    let best = null;
    for (const box of view().targets) {
      if (!inBox(zoneOf(box), point)) continue;
      if (!best || distance(middleOf(box), point) < distance(middleOf(best), point)) best = box;
    }
    return best;
  }

  function aimOf(point) {
    return { x: point.x, y: point.y - aimAbove / QuorelFit.scale() };
  }

  // While the square aims, the whole frame is the finger's to aim from, but
  // for the boxes a click can hit ("menu"): their own box, and their reach
  // where the aim would not lie on the board.
  function aimsFrom(point) {
    const { aiming, board } = view();
    return aiming && (inBox(board, aimOf(point)) || !targetAt(point));
  }

  function modeAt(point) {
    if (view().pause !== 0) return 'resume';
    if (view().targets.some(box => inBox(box, point))) return 'tap';
    if (aimsFrom(point)) return 'aim';
    return targetAt(point) ? 'tap' : 'plain';
  }

  // --- a finger's life ------------------------------------------------------------

  function follow(touch, time) {
    const client = { x: touch.clientX, y: touch.clientY };
    const point = QuorelFit.toFrame(client.x, client.y);
    finger.moved = Math.max(finger.moved, distance(client, finger.startClient));
    finger.point = point;
    if (finger.mode === 'aim') {
      finger.path.push({ time, client, aim: aimOf(point) });
      pointTo(aimOf(point));
    } else if (finger.mode === 'tap') {
      finger.target = targetAt(point);
      if (finger.target) pointTo(middleOf(finger.target));
      else hidePointer();
    } else if (finger.mode === 'plain') {
      pointTo(point);
    }
  }

  // Where the aim stood a moment before the finger lifted, if the finger
  // has hardly moved since: the roll of a lifting fingertip does not count.
  function settledAim(endTime) {
    const path = finger.path;
    const last = path[path.length - 1];
    const before = path.filter(step => step.time <= endTime - settleMs).pop();
    if (before && distance(before.client, last.client) <= settleSlop) return before.aim;
    return last.aim;
  }

  function commit(endTime) {
    const { mode } = finger;
    if (mode === 'aim') {
      const aim = settledAim(endTime);
      if (view().aiming && inBox(view().board, aim)) clickAt(aim);
    } else if (mode === 'tap') {
      if (finger.target) clickAt(middleOf(finger.target));
    } else if (finger.moved <= tapSlop) {
      if (mode === 'plain') clickAt(finger.point);
      if (mode === 'resume') QuorelControls.resumeGame();
    }
  }

  function ownTouch(event) {
    return finger && [...event.changedTouches].find(touch => touch.identifier === finger.id);
  }

  // --- the events ---------------------------------------------------------------------

  // Taken here, before SDL's own handlers on the canvas, which would click
  // the moment a finger goes down.
  function onStart(event) {
    event.preventDefault();
    event.stopImmediatePropagation();
    if (finger) return;
    const touch = event.changedTouches[0];
    const point = QuorelFit.toFrame(touch.clientX, touch.clientY);
    finger = {
      id: touch.identifier, mode: modeAt(point), startClient: { x: touch.clientX, y: touch.clientY },
      moved: 0, path: [], target: null, point,
    };
    follow(touch, event.timeStamp);
  }

  function onMove(event) {
    event.preventDefault();
    event.stopImmediatePropagation();
    const touch = ownTouch(event);
    if (touch) follow(touch, event.timeStamp);
  }

  function onEnd(event) {
    event.preventDefault();
    event.stopImmediatePropagation();
    const touch = ownTouch(event);
    if (!touch) return;
    follow(touch, event.timeStamp);
    if (event.type === 'touchend') commit(event.timeStamp);
    finger = null;
    hidePointerSoon();
  }

  // A long press opens no menu and selects nothing, anywhere on the page
  // but in a text field.
  function keepToTheGame(event) {
    if (!event.target.closest?.('input')) event.preventDefault();
  }

  const active = { passive: false };
  document.addEventListener('contextmenu', keepToTheGame);
  document.addEventListener('selectstart', keepToTheGame);
  canvas.addEventListener('touchstart', onStart, active);
  canvas.addEventListener('touchmove', onMove, active);
  canvas.addEventListener('touchend', onEnd, active);
  canvas.addEventListener('touchcancel', onEnd, active);

  return { aimAbove };
})();
