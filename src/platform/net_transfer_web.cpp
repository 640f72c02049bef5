// A page can speak neither FTP nor plain HTTP to another host, so in a
// browser no transfer is ever made (and no thread is started for one).
#include "platform/net_transfer.h"

bool TransfersPossible() { return false; }

bool StartDownload(const std::string&, const std::string&, const DownloadOptions&) { return false; }

bool StartLook(const std::string&, const TransferLimits&) { return false; }

bool StartUpload(const std::string&, const std::string&, const UploadOptions&) { return false; }

bool StartCommands(const std::string&, const CommandOptions&) { return false; }

ServerTimes LastServerTimes() { return ServerTimes{}; }

TransferStatus PollTransfer() { return TransferStatus::Idle; }

void CancelTransfer() {}
