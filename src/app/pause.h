// The pause: a modal loop inside the pass, started by the P key.
#pragma once

// Darkens the screen and waits for a typed character, then lightens it again.
void RunPause();
