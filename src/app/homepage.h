// Where the H key leads.
#pragma once

#include <filesystem>
#include <string>

// The homepage when the build names one; otherwise the README that came with
// the game, as a file:// address: the installed one (found relative to the
// program's folder as the install lays it out), else one beside the program
// (a build folder or an unpacked copy). Empty when there is none.
std::string HomepageAddress(const std::string& homepage, const std::filesystem::path& programFolder);
