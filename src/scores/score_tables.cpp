#include "scores/score_tables.h"

void RankScoreTable(int32_t) {}
