// Runs the handler of the screen that shows.
#pragma once

// The pause draws the screens too, but never starts the online exchange.
void RunScreenHandler(bool withOnlineSubmit);
