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

// Exchanges take turns: a game makes the lock folder before it reads the
// server's file for its upload and removes it in the session that puts the
// upload in place (docs/score-server.md tells the whole of it).
enum class ExchangeStep : uint8_t {
    Idle,
    Downloading,     // the server's file, to merge with
    TakingTurn,      // MKD of the lock folder: the turn is ours when the server makes it
    LookingAtTurn,   // another game's lock: its stamp's age, off the server's clock
    StampingTurn,    // a lock without a stamp gets one, so that its age can be told
    Waiting,         // another game's turn: a moment, then we ask again
    TakingOverTurn,  // a stale lock: its stamp moved out of it; ours if it was the one judged
    Checking,        // the server's file again just before the upload (in our turn: as it now is)
    Uploading,       // Quorel.ini, under a temporary name, renamed over the server's file
    Releasing,       // our turn given back without an upload
    Settling,        // a short wait, so that an upload that crossed ours has landed
    Verifying,       // the server's file once more: does it hold every row of ours?
};

// What an exchange did, for the record (the load test prints it).
struct ExchangeFigures {
    int32_t uploads = 0;    // uploads made
    int32_t waits = 0;      // times another game's turn made us wait
    int32_t takeOvers = 0;  // stale locks taken over
    int32_t waitedMs = 0;   // time spent asking for turns until they were ours
    int32_t totalMs = 0;    // the whole exchange
    bool turns = true;      // false where the server would not let us make the lock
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
    std::vector<uint8_t> mergedFile;    // the server's file as last merged
    std::string temporaryName;          // this exchange's upload name on the server
    bool holdingTurn = false;
    int32_t askTick = 0;      // when we began asking for the current turn
    int32_t turnTick = 0;     // when the request that won the turn was sent
    int32_t waitTick = 0;     // when the current wait began
    int32_t refusals = 0;         // MKDs refused while asking for the current turn
    int32_t unstampedLooks = 0;   // looks in a row that found the lock without a stamp
    int32_t absentLocks = 0;      // stamps in a row refused because no lock was there
    int64_t staleStampTime = -1;  // the stamp judged stale, as its Last-Modified read
    int32_t releaseTries = 0;
    const char* failureAfterRelease = nullptr;  // none: the upload is in place, look at it
    ExchangeFigures figures;
    ExchangeFigures lastFigures;  // of the exchange that ended last
};
