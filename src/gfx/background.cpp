#include "gfx/background.h"

void DrawBackground() {}
