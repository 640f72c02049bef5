// A data folder that a test can fill up, make read-only or take away while
// the game runs, as a player's disk can be: a tmpfs of its own mounted
// there when the test runs as root on a system that lets it mount. Where it
// cannot, the trouble is made another way (see each call), or the call says
// why it cannot be made here.
#pragma once

#include <filesystem>
#include <string>

class TroubledFolder {
public:
    // Creates the folder (and mounts a tmpfs of `bytes` there if it can).
    TroubledFolder(const std::filesystem::path& folder, size_t bytes);
    ~TroubledFolder();
    TroubledFolder(const TroubledFolder&) = delete;
    TroubledFolder& operator=(const TroubledFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    bool mounted() const { return isMounted; }

    // Every further write finds no room: the tmpfs filled up to its last
    // byte, or else a limit on the size of this process's files (so only
    // for saves made in this process). Room() gives the space back.
    bool Fill(std::string& why);
    void Room();
    // Nothing in the folder may be written: the tmpfs remounted read-only,
    // or else (not as root, who may write anywhere) the folder's and its
    // files' write permissions taken away. Writable() gives them back.
    bool ReadOnly(std::string& why);
    void Writable();
    // The folder and everything in it removed; Back() makes it again, empty.
    void Remove();
    void Back();

private:
    std::filesystem::path folder;
    size_t bytes = 0;
    bool isMounted = false;
    bool limited = false;
};
