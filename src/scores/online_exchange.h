// The merge of the score tables with the score server's copy: download over
// HTTP, merge, save, upload over FTP.
#pragma once

// Runs in the one pass that finds the online-submit flag set, hands the
// screen back to the score table and reports through StatusText and sounds.
void ExchangeScoresOnline();
