/*
 * Loads the curl shared library on first use and resolves its entry points into one table that
 * Curl() hands to every transfer. LoadCurlLibrary does this once under a mutex and keeps the
 * object open afterwards. SetTestNetworkLibrary, under the same mutex, names another file and
 * forgets the loaded object, so the next load opens that file.
 */
#include "platform/net_transfer_curl_library.h"

#include <mutex>
#include <string>

#include "platform/test_control.h"

namespace {

struct LoadedCurl {
    std::mutex lock;
    void* object = nullptr;  // never unloaded: the TLS libraries behind it do not like that
    CurlLibrary entries;
    std::string testName;  // a test's library file instead of the usual ones
};

LoadedCurl loaded;

template <typename Entry>
bool Find(void* object, const char* name, Entry& entry) {
    // The looked-up address is cast to the entry's own function pointer type; a name that is not
    // found leaves the entry null and fails the lookup.
    entry = reinterpret_cast<Entry>(CurlObjectEntry(object, name));
    return entry != nullptr;
}

bool FindEntries(void* object, CurlLibrary& library) {
    // The chain stops at the first missing name, so a single absent entry rejects the whole
    // library.
    return Find(object, "curl_global_init", library.global_init) &&
           Find(object, "curl_global_cleanup", library.global_cleanup) &&
           Find(object, "curl_easy_init", library.easy_init) &&
           Find(object, "curl_easy_cleanup", library.easy_cleanup) &&
           Find(object, "curl_easy_reset", library.easy_reset) && Find(object, "curl_getdate", library.getdate) &&
           Find(object, "curl_easy_setopt", library.easy_setopt) &&
           Find(object, "curl_easy_getinfo", library.easy_getinfo) && Find(object, "curl_free", library.free) &&
           Find(object, "curl_multi_init", library.multi_init) &&
           Find(object, "curl_multi_add_handle", library.multi_add_handle) &&
           Find(object, "curl_multi_remove_handle", library.multi_remove_handle) &&
           Find(object, "curl_multi_perform", library.multi_perform) &&
           Find(object, "curl_multi_poll", library.multi_poll) &&
           Find(object, "curl_multi_info_read", library.multi_info_read) &&
           Find(object, "curl_multi_cleanup", library.multi_cleanup) &&
           Find(object, "curl_slist_append", library.slist_append) &&
           Find(object, "curl_slist_free_all", library.slist_free_all) && Find(object, "curl_url", library.url) &&
           Find(object, "curl_url_cleanup", library.url_cleanup) && Find(object, "curl_url_set", library.url_set) &&
           Find(object, "curl_url_get", library.url_get);
}

}  // namespace

// Departure: curl-on-demand. libcurl is loaded when an exchange starts.
bool LoadCurlLibrary() {
    std::lock_guard<std::mutex> guard(loaded.lock);
    if (loaded.object != nullptr) return true;
    void* object = OpenCurlObject(loaded.testName);
    // Filled as a local table, so a library that lacks an entry never replaces the table in use.
    CurlLibrary entries;
    if (object == nullptr || !FindEntries(object, entries)) return false;
    loaded.entries = entries;
    loaded.object = object;
    return true;
}

// Read without the mutex; the table holds callable entries only after LoadCurlLibrary has returned
// true, which CurlHandle checks before calling any of them.
const CurlLibrary& Curl() { return loaded.entries; }

// --- test control ------------------------------------------------------------

void SetTestNetworkLibrary(const char* fileName) {
    std::lock_guard<std::mutex> guard(loaded.lock);
    // A null name is stored as an empty string.
    loaded.testName = fileName != nullptr ? fileName : "";
    // Forgetting the object makes the next LoadCurlLibrary open the newly named file instead of
    // returning early.
    loaded.object = nullptr;
    loaded.entries = CurlLibrary{};
}
