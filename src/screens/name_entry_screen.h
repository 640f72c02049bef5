// The name entry after a new top score: the typed name goes into the table.
#pragma once

void NameEntryScreen();
