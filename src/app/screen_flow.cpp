#include "app/screen_flow.h"

// The fades, the label and the pause arrive with the screens they connect;
// until then a switch is immediate and nothing is overlaid.
void StartFade(bool) {}
void DrawFade() {}
void MoveMenuLabel(bool) {}
bool UpdateMenuLabel() { return false; }
void RunPause() {}
