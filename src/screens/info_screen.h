// The two info pages.
#pragma once

void InfoScreen();
