// The title menu: the logo, five items and the credit line.
#pragma once

void TitleScreen();
