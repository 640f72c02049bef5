// Every way between screens: the fades to black and back, and the "menu"
// label that leads back to the title (or on to the name entry after a top
// score). The game and every screen share them. The pause, which runs the
// screens itself, lives beside the main loop in app/.
#pragma once

#include <cstdint>

void StartFade(bool toBlack);
// Steps the fade and draws it over everything, every pass.
void DrawFade();
void MoveMenuLabel(bool arriving);
// Steps, draws and handles the label. Returns true when this call switched
// to the title.
bool UpdateMenuLabel();
void BeginNameEntry();
// After a save of Quorel.ini that failed where it was asked for (the name
// entry's store, the close request): the score screen comes up from black,
// its table ranked and its status line saying why. A game in play is given
// up, as the close request meant to.
void ShowFailedSave();

// A black sheet over the whole surface, drawn with an alpha: the fade and
// the pause each make one and keep it.
int32_t MakeOverlay();
// The label's text width in BigFont.
int32_t MenuLabelWidth();
