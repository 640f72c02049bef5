// The info screen: two pages of text under the logo that cross-fade.
#pragma once

void InfoScreen();
