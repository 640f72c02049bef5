// The settings screen: seven options, each changed with "<" and ">".
#pragma once

void SettingsScreen();
