// The name entry's text field, so that a phone's keyboard comes up: it
// lies over the game's own name line, unseen, takes the focus when the name
// entry opens, and what is typed there goes to the game as typed keys, so
// it shows in the game's own letters. "done" (or Enter) is Enter.
'use strict';

const QuorelName = (() => {
  const nameForm = document.getElementById('name-form');
  const nameField = document.getElementById('name-field');
  const longestName = 10;
  let nameSent = '';  // the name as the game holds it, as far as the page has told it

  // What the name entry takes: printable ASCII up to "z", ten at most.
  function cleanName(text) {
    return [...text].filter(character => character >= ' ' && character <= 'z').join('').slice(0, longestName);
  }

  // The game's name changes only at its end, so the page takes back what
  // differs and types the rest.
  function sendName(name) {
    let same = 0;
    while (same < nameSent.length && same < name.length && nameSent[same] === name[same]) same += 1;
    for (let i = same; i < nameSent.length; i++) tellGame('pressGameKey', 8);
    if (name.length > same) tellGame('typeIntoGame', name.slice(same));
    nameSent = name;
  }

  function onNameInput() {
    const name = cleanName(nameField.value);
    if (name !== nameField.value) nameField.value = name;
    sendName(name);
  }

  // "done" on a phone's keyboard, or Enter: as Enter on the name entry.
  function onNameDone(event) {
    event.preventDefault();
    tellGame('pressGameKey', 13);
  }

  // Over the game's own name line, a finger's height at least.
  function placeNameField() {
    const top = QuorelFit.toPage(36, 238);
    const bottom = QuorelFit.toPage(478, 298);
    const height = Math.max(44, bottom.y - top.y);
    Object.assign(nameForm.style, {
      left: `${top.x}px`, top: `${(top.y + bottom.y - height) / 2}px`, width: `${bottom.x - top.x}px`, height: `${height}px`,
    });
  }

  function follow(view) {
    if (view.nameWanted && nameForm.hidden) {
      nameField.value = nameSent = view.name;
      nameForm.hidden = false;
      placeNameField();
      nameField.focus({ preventScroll: true });
    } else if (!view.nameWanted && !nameForm.hidden) {
      nameField.blur();
      nameForm.hidden = true;
    } else if (view.nameWanted && document.activeElement !== nameField && view.name !== nameSent) {
      nameField.value = nameSent = view.name;  // typed on a keyboard meanwhile
    }
  }

  nameField.addEventListener('input', onNameInput);
  nameForm.addEventListener('submit', onNameDone);
  QuorelFit.onFit(placeNameField);
  return { follow };
})();
