// The keyboard shortcuts, read from typed characters.
#pragma once

#include <cstdint>

// Folds lower-case letters onto upper-case ones (bit 5) and drops everything
// above bit 8. Punctuation folds onto control codes too: ";" acts as Esc,
// "-" as Enter and "(" as Backspace.
constexpr int32_t kShortcutMask = 0x1DF;

// Runs the shortcut for one typed character code, as typed (before masking).
void RunShortcut(int32_t code);
// A typed character of this pass: stored for the name entry while it is
// active, else a shortcut.
void HandleTypedCharacter(int32_t code);
// The game controller's B is Enter, on the name entry too, and its Start is
// P, which the name entry takes no more than it takes the P key.
void HandleControllerButton(int32_t event);
