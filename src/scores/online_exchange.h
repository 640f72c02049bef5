// The merge of the score tables with the score server's copy: download over
// HTTP, merge, save, upload over FTP, and a look afterwards that the upload
// has landed. The network steps run on the platform's transfer thread; the
// merge, the save and the ranking run here, in the passes that find a step
// done.
#pragma once

// Runs in the one pass that finds the online-submit flag set: hands the
// screen back to the score table and starts the exchange, or reports at once
// why it cannot.
void ExchangeScoresOnline();
// Once a pass: takes the exchange on by the steps that have ended, and
// breaks it off once its whole time is up. Reports through StatusText and
// the sounds.
void ContinueScoreExchange();
// Breaks a running exchange off at once (the game is closing).
void BreakOffScoreExchange();
bool ScoreExchangeRunning();
