// The title menu.
#pragma once

void TitleScreen();
