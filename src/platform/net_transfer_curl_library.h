// libcurl, loaded by name when the first transfer starts rather than linked
// into the program: it and the dozens of libraries it brings (TLS, LDAP,
// Kerberos, SSH...) serve the score exchange alone, and the game starts and
// plays without them. Platform-internal; the transfers call it through Curl().
#pragma once

#include <curl/curl.h>

#include <string>

// The entry points the transfers use, by their names without "curl_".
struct CurlLibrary {
    CURLcode (*global_init)(long flags) = nullptr;
    void (*global_cleanup)() = nullptr;
    CURL* (*easy_init)() = nullptr;
    void (*easy_cleanup)(CURL* handle) = nullptr;
    void (*easy_reset)(CURL* handle) = nullptr;
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...) = nullptr;
    void (*free)(void* pointer) = nullptr;
    time_t (*getdate)(const char* text, const time_t* unused) = nullptr;
    CURLM* (*multi_init)() = nullptr;
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* handle) = nullptr;
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* handle) = nullptr;
    CURLMcode (*multi_perform)(CURLM* multi, int* running) = nullptr;
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned int count, int timeoutMs, int* ready) = nullptr;
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left) = nullptr;
    CURLMcode (*multi_cleanup)(CURLM* multi) = nullptr;
    curl_slist* (*slist_append)(curl_slist* list, const char* text) = nullptr;
    void (*slist_free_all)(curl_slist* list) = nullptr;
    CURLU* (*url)() = nullptr;
    void (*url_cleanup)(CURLU* url) = nullptr;
    CURLUcode (*url_set)(CURLU* url, CURLUPart part, const char* content, unsigned int flags) = nullptr;
    CURLUcode (*url_get)(const CURLU* url, CURLUPart part, char** content, unsigned int flags) = nullptr;
};

// Loads the library with every entry point, once; false when it is missing
// or lacks one. Safe to call from the transfer thread.
bool LoadCurlLibrary();
// The loaded library; only after LoadCurlLibrary has returned true.
const CurlLibrary& Curl();

// The system's loader (net_transfer_curl_library_*.cpp), called on the
// transfer thread: opens libcurl by the file names it has on this system,
// or the file a test names instead; null when it is missing.
void* OpenCurlObject(const std::string& testName);
void* CurlObjectEntry(void* object, const char* name);
