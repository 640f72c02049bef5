// The maker's homepage: the H key opens it and the info page names it, so
// both read it from here. It is a build setting (QUOREL_HOMEPAGE, empty
// unless a packager gives one); without it the game points at its own
// README, which is on every player's machine.
#pragma once

constexpr const char* kHomepageAddress = QUOREL_HOMEPAGE;
// Where the install puts the README as HTML, relative to the program's folder.
constexpr const char* kInstalledReadme = QUOREL_INSTALLED_README;
