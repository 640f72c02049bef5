/*
 * Gives the troubled data folder a real full disk and read-only state when run as root: it mounts
 * a tmpfs of the requested size over the folder. If mounting fails, Fill lowers this process's
 * file size limit to 4096 bytes instead, and ReadOnly strips the owner's write bits. Room and
 * Writable undo those changes, and the destructor calls both before it detaches the mount. The
 * limited flag records whether Fill lowered the limit, so Room raises it only then.
 */
#include "data_folder_trouble.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Smaller than the plain content of any settings file, larger than a line
// on stderr (a captured stderr goes to a file too).
constexpr rlim_t kFileSizeLimit = 4096;

std::string SizeOption(size_t bytes) { return "size=" + std::to_string(bytes); }

bool MountTmpfs(const fs::path& folder, size_t bytes, unsigned long flags) {
    const std::string options = SizeOption(bytes);
    // Without root, mount is never tried.
    return geteuid() == 0 && mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

// Writes until the file system takes no more.
void FillUp(const fs::path& file) {
    std::ofstream filler(file, std::ios::binary);
    const std::vector<char> block(1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
}

}  // namespace

TroubledFolder::TroubledFolder(const fs::path& where, size_t size) : folder(where), bytes(size) {
    fs::create_directories(folder);
    // When this mount fails, isMounted stays false, and every later call takes its fallback.
    isMounted = MountTmpfs(folder, bytes, 0);
}

TroubledFolder::~TroubledFolder() {
    Room();
    Writable();
    if (isMounted) umount2(folder.c_str(), MNT_DETACH);
}

bool TroubledFolder::Fill(std::string& why) {
    if (isMounted) {
        FillUp(folder / "filler");
        return true;
    }
    // The file that does not fit fails with EFBIG instead of killing us.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // getrlimit is read first so that only the soft limit changes and the hard limit stays as it
    // was.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = kFileSizeLimit;
    limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!limited) why = "no file system could be mounted, nor the size of files limited";
    return limited;
}

void TroubledFolder::Room() {
    std::error_code ignored;
    fs::remove(folder / "filler", ignored);
    if (!limited) return;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // The soft limit is raised to the hard limit, not to whatever value it held before Fill.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
    limited = false;
}

bool TroubledFolder::ReadOnly(std::string& why) {
    // The read-only state is a remount of the same tmpfs. Writable undoes it with MS_REMOUNT
    // alone.
    if (isMounted) return MountTmpfs(folder, bytes, MS_REMOUNT | MS_RDONLY);
    if (geteuid() == 0) {
        why = "root writes anywhere and no file system could be mounted read-only";
        return false;
    }
    std::error_code ignored;
    // Only entries directly in the folder lose their write bit, not those in subfolders. Errors
    // are ignored.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::remove, ignored);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove, ignored);
    return true;
}

void TroubledFolder::Writable() {
    std::error_code ignored;
    if (isMounted) {
        MountTmpfs(folder, bytes, MS_REMOUNT);
        return;
    }
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add, ignored);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ignored);
}

void TroubledFolder::Remove() {
    std::error_code ignored;
    // The mount is detached and isMounted cleared, so the destructor does not unmount again. After
    // Back, the folder is a plain directory with no tmpfs.
    if (isMounted) umount2(folder.c_str(), MNT_DETACH);
    isMounted = false;
    fs::remove_all(folder, ignored);
}

void TroubledFolder::Back() { fs::create_directories(folder); }
