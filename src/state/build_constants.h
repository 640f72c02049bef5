// What the build decides about the game as a whole: its version, the
// homepage the H key opens and the info page names, and where the install
// puts the README. The homepage is a build setting (QUOREL_HOMEPAGE, empty
// unless a packager gives one); without it the game points at its own
// README, which is on every player's machine.
#pragma once

// As the info page and `quorel --version` show it.
constexpr const char* kVersionText = "quorel v1.05";

constexpr const char* kHomepageAddress = QUOREL_HOMEPAGE;
// Where the install puts the README as HTML, relative to the program's folder.
constexpr const char* kInstalledReadme = QUOREL_INSTALLED_README;
