#include "screens/title_screen.h"

void TitleScreen() {}
