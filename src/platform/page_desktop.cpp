// The desktop has no page around the game: the window is all there is, and
// the settings are saved at the game's own save points.
#include "platform/page.h"

void OfferTapTarget(const PageBox&) {}

void ShowPage(const PageView&) {}

bool PageSavesEveryChange() { return false; }

bool PageAsksForSave() { return false; }
