// The online exchange's part of the game state: the server it talks to and
// the step it has reached. An exchange runs over many passes; the network
// steps run on the platform's transfer thread, everything else here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net_transfer.h"

// Where the score server is and how to log in (from Quorel.server).
struct ServerSettings {
    std::string host;  // empty: no server, so every exchange fails to download
    int32_t httpPort = 80;
    int32_t ftpPort = 21;
    std::string user;
    std::string password;
    bool passive = false;
    TransferLimits limits;
    int32_t exchangeSeconds = 60;  // the whole exchange, every step and retry included
};

enum class ExchangeStep : uint8_t {
    Idle,
    Downloading,  // the server's file, to merge with
    Checking,     // the server's file again just before the upload: has anyone uploaded since?
    Uploading,    // Quorel.ini, under a temporary name, renamed over the server's file
    Settling,     // a short wait, so that an upload that crossed ours has landed
    Verifying,    // the server's file once more: does it hold every row of ours?
};

struct ExchangeState {
    // A click on "online submit" asks for an exchange; the next pass starts
    // it instead of drawing the score screen.
    bool startRequested = false;
    ExchangeStep step = ExchangeStep::Idle;
    ServerSettings server;  // read once at the start; the password is dropped at the end
    int32_t startTick = 0;
    int32_t settleTick = 0;
    int32_t rounds = 0;                 // merges made in this exchange
    int32_t uploads = 0;                // uploads made in this exchange
    std::vector<uint8_t> mergedFile;    // the server's file as last merged
    std::string temporaryName;          // this exchange's upload name on the server
};
