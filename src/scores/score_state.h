// The scores' part of the game state.
#pragma once

#include <string>

struct ScoreState {
    std::string StatusText;
};
