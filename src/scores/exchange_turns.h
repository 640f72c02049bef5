// Exchanges take turns on the score server, so that no game reads the
// server's file for its upload while another game's upload is on its way.
// The turn is a lock folder in the score folder: a game that makes it with
// MKD (which fails where it exists) holds the turn, reads the server's file,
// merges, uploads and removes the folder in the session that puts its upload
// in place. Holders write nothing into the folder; a waiting game that finds
// it without a stamp stores one, so that the folder's age can be read off the
// server's clock (Last-Modified and Date of one HTTP answer). A lock whose
// stamp is older than the stale age is taken over by moving the stamp out:
// only the game that moved the very stamp it judged (its MDTM tells) holds
// the turn. docs/score-server.md tells the whole of it.
//
// Departure: exchange-turns
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net_transfer.h"

constexpr const char* kServerDirectory = "/Private/Game_Scores/";
constexpr const char* kScoreFileName = "Quorel.hex";
// A holder never acts later than kHoldMs after it asked for its turn, well
// before any other game can find its lock kStaleSeconds old.
constexpr int32_t kStaleSeconds = 60;
constexpr int32_t kHoldMs = 45000;

std::string ServerAddress(const char* scheme, int32_t port);
// The score server's FTP login, entering the score folder, with these limits.
FtpAccount ServerAccount(const TransferLimits& limits);

// The turn's requests, each started on the transfer thread; false when it
// could not be started. Each notes when it was sent where that starts a turn.
bool StartTakingTurn();
bool StartLookingAtTurn();
bool StartStampingTurn();
bool StartTakingOverTurn();
// The lock folder removed; after a first refusal, with its stamp (a waiting
// game's) moved out first. In our time only: false when too little is left.
bool StartReleasingTurn(bool first);

// Whether a stamp with these times was older than the stale age when the
// server answered; never where the server left either time out.
bool StampIsStale(const ServerTimes& times);
// The limits for a request made in our turn, cut to the time left of it;
// none when too little is left for any request.
std::optional<TransferLimits> LimitsInTurn();
// The local stamp file is gone once the exchange has ended.
void RemoveStampFile();
