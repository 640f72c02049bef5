// The start-up builders of the stone sets, the title pictures and the two
// background layers.
#pragma once

void BuildStoneSets();
void BuildTitlePictures();
void BuildBackground();
