// A page can speak neither FTP nor plain HTTP to another host, so in a
// browser no transfer is ever made.
#include "platform/net_transfer.h"

bool TransfersPossible() { return false; }

bool DownloadUrlToFile(const std::string&, const std::string&, const DownloadOptions&) { return false; }

bool UploadFileToUrl(const std::string&, const std::string&, const UploadOptions&) { return false; }
