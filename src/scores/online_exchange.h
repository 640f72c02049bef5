// The merge of the score tables with the score server's copy.
#pragma once

void ExchangeScoresOnline();
