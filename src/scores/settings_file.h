// The settings file beside the program, and the text export of all tables.
#pragma once

void LoadSettings();
void SaveSettings();
void ExportScoreText();
