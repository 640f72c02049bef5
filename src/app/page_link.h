// The game's word to the page it may run in (platform/page.h). On the
// desktop neither call changes anything.
#pragma once

// Once a pass, before the pass acts on its event: in a page the settings
// file is saved as soon as an option has changed, and whenever the page
// asks (it is being hidden or left).
void KeepPageSaved();
// At the end of every pass and of every frame of the pause: what is on
// screen, for the page to go by until the next call.
void ShowThePage();
