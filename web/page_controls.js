// What the page adds around the game for a player without a keyboard, and
// for a page that can be hidden, left or closed at any moment:
//  - touch controls beside or below the frame: pause and resume, give up
//    the game (the Backspace key), full screen, sound on and off, export
//    the tables (the O key); shown where the screen is touched, and on a
//    desktop when the address asks for them (?controls);
//  - a game in play pauses by itself when the page is hidden or loses the
//    focus, and goes on only when the player asks;
//  - Esc (and ";", which the game takes for Esc) asks before it ends a game
//    in progress, and so does "give up";
//  - the game saves when the page is hidden or left.
// The game's keys reach it as typed text (Module.typeIntoGame and the
// others, web/quorel_pre.js); what is on screen comes once a pass as
// Module.pageView.
'use strict';

// The page's own volume: the game's sound passes through it (index.html),
// and "sound OFF" silences it, remembered for the next visit.
const QuorelSound = (() => {
  const key = 'quorel-sound';
  let output = null;
  let off = false;
  try {
    off = localStorage.getItem(key) === 'off';
  } catch {
    // Storage refused: the choice lasts as long as the page.
  }

  function apply() {
    if (output) output.gain.value = off ? 0 : 1;
  }

  function setMuted(muted) {
    off = muted;
    try {
      localStorage.setItem(key, off ? 'off' : 'on');
    } catch {
      // As above.
    }
    apply();
  }

  function attach(node) {
    output = node;
    apply();
  }

  return { muted: () => off, setMuted, attach };
})();

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
}

const QuorelControls = (() => {
  const controls = document.getElementById('controls');
  const buttons = {
    pause: document.getElementById('pause-button'),
    sound: document.getElementById('sound-button'),
    screen: document.getElementById('screen-button'),
    export: document.getElementById('export-button'),
    giveUp: document.getElementById('give-up-button'),
  };
  const nameField = document.getElementById('name-field');
  const question = document.getElementById('ask');
  const patienceMs = 2000;   // how long a typed P may take to show as a pause

  let view = { gameRunning: false, gameShown: false, scoresShown: false, nameWanted: false, name: '', pause: 0 };
  let pauseExpectedUntil = 0;
  let resumeWanted = false;
  let afterPause = null;     // what to do once the pause has ended
  let asking = null;         // the question on screen, if any
  let wordsShown = false;

  function type(text) {
    tellGame('typeIntoGame', text);
  }

  function pauseExpected() {
    return performance.now() < pauseExpectedUntil;
  }

  // --- the pause -------------------------------------------------------------------

  // P pauses on every screen but the name entry, where it is a letter.
  function pauseGame() {
    if (view.pause !== 0 || view.nameWanted || pauseExpected()) return;
    type('p');
    pauseExpectedUntil = performance.now() + patienceMs;
    setTimeout(followPause, patienceMs + 50);
  }

  // A key ends the pause once the screen has gone black; one typed while it
  // still darkens is ignored, so the page waits for the black.
  function resumeGame() {
    if (view.pause === 2) type(' ');
    else if (view.pause === 1 || pauseExpected()) resumeWanted = true;
  }

  function followPause() {
    if (view.pause !== 0) pauseExpectedUntil = 0;
    if (resumeWanted && view.pause === 2) {
      resumeWanted = false;
      type(' ');
    }
    if (view.pause === 0 && !pauseExpected()) {
      resumeWanted = false;
      const then = afterPause;
      afterPause = null;
      if (then) then();
    }
  }

  function pauseWhenAway() {
    if (view.gameRunning) pauseGame();
  }

  // While a game runs, the game is not told that the page is hidden: it
  // draws its pause, which the player finds on coming back.
  function onVisibilityChange(event) {
    if (document.visibilityState !== 'hidden') return;
    tellGame('askGameToSave');
    if (!view.gameRunning) return;
    event.stopImmediatePropagation();
    pauseWhenAway();
  }

  // --- questions before a game ends ---------------------------------------------------

  const questions = {
    leave: {
      text: 'Leave Quorel? The game in progress ends.', yes: 'leave',
      escape: true,
      act: () => tellGame('askGameToClose'),
    },
    giveUp: {
      text: 'Give up this game?', yes: 'give up',
      escape: false,
      act: () => {
        afterPause = () => tellGame('pressGameKey', 8);
        resumeGame();
      },
    },
  };

  function ask(kind) {
    asking = kind;
    pauseGame();
    document.getElementById('ask-text').textContent = questions[kind].text;
    document.getElementById('ask-yes').textContent = questions[kind].yes;
    question.hidden = false;
    document.getElementById('ask-keep').focus();
    updateButtons();
  }

  function answer(yes) {
    const kind = asking;
    asking = null;
    question.hidden = true;
    document.activeElement?.blur();
    if (yes) questions[kind].act();
    else resumeGame();
    updateButtons();
  }

  // F11 asks the browser for full screen; keys with Ctrl, Alt or Meta and
  // the other function keys belong to the browser (reload, find, developer
  // tools): the game uses none of them. AltGr, which types characters,
  // stays the game's.
  function browserKey(event) {
    if (event.key === 'F11') {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return true;
    }
    const chord = !event.getModifierState('AltGraph') && (event.ctrlKey || event.altKey || event.metaKey);
    return chord || /^F\d+$/.test(event.key);
  }

  // Keys meant for the question or the name field never reach the game. Esc
  // on the question that Esc asked is the second Esc: it leaves.
  function onKeyDown(event) {
    if (browserKey(event)) {
      event.stopImmediatePropagation();
      return;
    }
    if (asking) {
      event.stopImmediatePropagation();
      if (event.key === 'Escape' && !event.repeat) answer(questions[asking].escape);
      return;
    }
    if (event.target === nameField) {
      event.stopImmediatePropagation();
      return;
    }
    if (event.key === 'Escape' && view.gameShown) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) ask('leave');
    }
  }

  function onKeyPress(event) {
    if (asking || event.target === nameField) {
      event.stopImmediatePropagation();
    } else if (event.key === ';' && view.gameShown) {
      event.preventDefault();
      event.stopImmediatePropagation();
      ask('leave');
    }
  }

  function onKeyUp(event) {
    if (asking || event.target === nameField) event.stopImmediatePropagation();
  }

  // --- the controls ---------------------------------------------------------------------------

  function controlsAsked() {
    const asked = new URLSearchParams(location.search).get('controls');
    if (asked !== null) return asked !== 'off';
    return window.matchMedia('(pointer: coarse)').matches;
  }

  function showControls(show) {
    if (controls.hidden !== show) return;
    controls.hidden = !show;
    QuorelFit.fit();
  }

  // The words are pictures (web/controls/), loaded once the game's first
  // frame is there, so that they never slow its download.
  function showWord(button) {
    const picture = button.querySelector('img');
    const source = `controls/${button.dataset.word.replace(/ /g, '-').toLowerCase()}.png`;
    if (wordsShown && picture.getAttribute('src') !== source) picture.setAttribute('src', source);
  }

  function showWords() {
    wordsShown = true;
    Object.values(buttons).forEach(showWord);
  }

  function setWord(button, word) {
    button.dataset.word = word;
    button.setAttribute('aria-label', word);
    showWord(button);
  }

  function updateButtons() {
    const quiet = asking !== null;
    setWord(buttons.pause, view.pause !== 0 ? 'resume' : 'pause');
    buttons.pause.disabled = quiet || (view.nameWanted && view.pause === 0);
    buttons.giveUp.disabled = quiet || !view.gameRunning || view.pause !== 0;
    buttons.export.disabled = quiet || !view.scoresShown || view.pause !== 0;
    setWord(buttons.sound, QuorelSound.muted() ? 'sound OFF' : 'sound ON');
  }

  // A button lights up while it is held, as the game's items do under the mouse.
  function pressable(button, action) {
    button.addEventListener('pointerdown', () => button.classList.add('held'));
    for (const end of ['pointerup', 'pointercancel', 'pointerleave']) {
      button.addEventListener(end, () => button.classList.remove('held'));
    }
    button.addEventListener('click', event => {
      event.currentTarget.blur();
      action();
      updateButtons();
    });
  }

  function togglePause() {
    if (view.pause !== 0) resumeGame();
    else pauseGame();
  }

  function setUp() {
    pressable(buttons.pause, togglePause);
    pressable(buttons.giveUp, () => ask('giveUp'));
    pressable(buttons.sound, () => QuorelSound.setMuted(!QuorelSound.muted()));
    pressable(buttons.screen, toggleFullscreen);
    pressable(buttons.export, () => type('o'));
    document.getElementById('ask-keep').addEventListener('click', () => answer(false));
    document.getElementById('ask-yes').addEventListener('click', () => answer(true));
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('keypress', onKeyPress, true);
    window.addEventListener('keyup', onKeyUp, true);
    document.addEventListener('visibilitychange', onVisibilityChange, true);
    window.addEventListener('blur', pauseWhenAway);
    window.addEventListener('pagehide', () => tellGame('askGameToSave'));
    window.addEventListener('touchstart', () => showControls(new URLSearchParams(location.search).get('controls') !== 'off'),
      { capture: true, passive: true });
    Module.onPageView = shown => {
      view = shown;
      followPause();
      QuorelName.follow(view);
      updateButtons();
      // The replay chooser sits over the frame's corner, where a game
      // shows its chapter: it steps aside while a game is on.
      const replay = document.getElementById('replay');
      if (replay) replay.hidden = view.gameShown;
    };
    controls.hidden = !controlsAsked();
    updateButtons();
  }

  setUp();
  return { resumeGame, pauseGame, showWords };
})();
