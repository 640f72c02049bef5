// Every text the score screen's status line shows. The line is centred in
// BigFont between the "menu" label and the page arrows, and its hit box is
// as wide as its text, so a text of more than kLongestStatusText characters
// would cover them and take their clicks.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t kLongestStatusText = 22;

// Set by every ranking of a table; only while the line reads this does a
// click on it start the online exchange.
constexpr const char* kStatusOnlineSubmit = "online submit";
constexpr const char* kStatusAllDone = "all done";
constexpr const char* kStatusExportFailed = "error";
constexpr const char* kStatusDownloadFailed = "error online submit";
constexpr const char* kStatusUploadFailed = "error server";
// Shown for as long as an online exchange runs; a click on it does nothing.
constexpr const char* kStatusExchanging = "exchanging scores";
// The password must not cross the wire while a packet-capture program runs.
constexpr const char* kStatusCaptureRunning = "error packet capture";
// The network library is loaded only for an exchange; where it is missing,
// this is the one place the game says so.
constexpr const char* kStatusNoNetworkLibrary = "error no libcurl";
// The exchange needs FTP, which a page in a browser cannot speak.
constexpr const char* kStatusNoTransfers = "not in a web browser";

// Why a save of Quorel.ini failed: the storage is full, the folder or the
// file may not be written, the folder is gone, or anything else (the reason
// goes to stderr).
constexpr const char* kStatusDiskFull = "error disk full";
constexpr const char* kStatusNotWritable = "error not writable";
constexpr const char* kStatusFolderMissing = "error folder missing";
constexpr const char* kStatusNotSaved = "error not saved";

inline constexpr std::array kStatusTexts{kStatusOnlineSubmit,   kStatusAllDone,          kStatusExportFailed,
                                         kStatusDownloadFailed, kStatusUploadFailed,     kStatusExchanging,
                                         kStatusCaptureRunning, kStatusNoNetworkLibrary, kStatusNoTransfers,
                                         kStatusDiskFull,       kStatusNotWritable,      kStatusFolderMissing,
                                         kStatusNotSaved};
