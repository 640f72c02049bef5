// The tune: started and stopped with the Music option and restarted at the
// end of every period.
#pragma once

void SwitchMusic();
void KeepMusicPlaying();
// At exit: stops the tune if it plays and releases the player.
void ShutdownMusic();
