// The settings screen.
#pragma once

void SettingsScreen();
