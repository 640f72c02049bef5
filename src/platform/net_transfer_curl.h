// What the curl transfers share inside the platform: the handle with the
// library set up around it, the options every transfer takes, and the
// breakable run of one transfer. The HTTP transfers are in
// net_transfer_curl.cpp, the FTP sessions in net_transfer_ftp.cpp.
#pragma once

#include <curl/curl.h>

#include <cstdio>
#include <string>

#include "platform/net_transfer.h"
#include "platform/net_transfer_internal.h"

// One easy handle with the library set up around it; the set-up is counted,
// so nothing of it lingers between exchanges. Without the library there is
// no handle, and the transfer cannot be made at all.
struct CurlHandle {
    CurlHandle();
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;

    CURL* handle = nullptr;
    bool ready = false;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool HasLineBreak(const std::string& text);
// The address, the protocols allowed, the limits and the break, and nothing
// from the environment (no proxy, no verbose output).
void SetCommon(CURL* curl, const std::string& url, const char* protocols, const TransferLimits& limits,
               TransferBreak& control);
// Runs the transfer in small steps, so a break is seen at once. The
// connections it opens end with it, unless it runs in a multi handle that
// is kept: the multi handle holds them.
CURLcode PerformBreakable(CURL* curl, TransferBreak& control);
CURLcode PerformBreakableIn(CURLM* multi, CURL* curl, TransferBreak& control);
