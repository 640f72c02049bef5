#include "screens/info_screen.h"

void InfoScreen() {}
