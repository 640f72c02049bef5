#include "gfx/builders.h"

void BuildStoneSets() {}
void BuildTitlePictures() {}
void BuildBackground() {}
