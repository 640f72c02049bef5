// The six top-100 score tables and their display lines.
#pragma once

#include <cstdint>

void RankScoreTable(int32_t gameMode);
