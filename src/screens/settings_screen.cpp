#include "screens/settings_screen.h"

void SettingsScreen() {}
