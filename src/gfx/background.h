// The two background layers scrolling behind every screen.
#pragma once

void DrawBackground();
