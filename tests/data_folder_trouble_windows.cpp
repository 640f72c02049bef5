// Windows has no file system a test can mount at a size of its own, and a
// folder's owner may always write there unless its access list says
// otherwise, which Wine (where this suite runs) does not enforce. So a full
// disk and a read-only folder are said to be out of reach here; a folder
// taken away works as anywhere.
#include "data_folder_trouble.h"

namespace fs = std::filesystem;

TroubledFolder::TroubledFolder(const fs::path& where, size_t size) : folder(where), bytes(size) {
    fs::create_directories(folder);
}

TroubledFolder::~TroubledFolder() = default;

bool TroubledFolder::Fill(std::string& why) {
    why = "no file system of a limited size can be made here";
    return false;
}

void TroubledFolder::Room() {}

bool TroubledFolder::ReadOnly(std::string& why) {
    why = "a folder cannot be made read-only for its owner here";
    return false;
}

void TroubledFolder::Writable() {}

void TroubledFolder::Remove() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void TroubledFolder::Back() { fs::create_directories(folder); }
