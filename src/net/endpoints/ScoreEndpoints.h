#pragma once
// Highscores, leaderboards, ranks and replay downloads.

#include <string>
#include <vector>

#include "net/Servlet.h"
#include "net/endpoints/ScoreRecords.h"

namespace ZarnNet::API {

// Two phases: the server names the upload address only when it keeps the time.
struct SetHighscore : UploadServlet<SetHighscore, SetHighscoreRequest, SetHighscoreResponse> {
  std::vector<std::string> requiredFiles() const override { return {"blob"}; }
  std::string servletPath() const override { return "glimra/sethighscore"; }
  bool isEnabled() const override { return true; }
};

struct GetHighscores : Servlet<GetHighscores, GetHighscoresRequest, GetHighscoresResponse> {
  std::string servletPath() const override { return "glimra/gethighscores"; }
  bool isEnabled() const override { return true; }
};

struct GetHighscoresByTime : Servlet<GetHighscoresByTime, GetHighscoresByTimeRequest, GetHighscoresByTimeResponse> {
  std::string servletPath() const override { return "glimra/gethighscoresbytime"; }
  bool isEnabled() const override { return true; }
};

struct GetLeaderboard : Servlet<GetLeaderboard, GetLeaderboardRequest, GetLeaderboardResponse> {
  std::string servletPath() const override { return "glimra/getleaderboard"; }
  bool isEnabled() const override { return true; }
};

struct GetLeaderboardRank : Servlet<GetLeaderboardRank, GetLeaderboardRankRequest, GetLeaderboardRankResponse> {
  std::string servletPath() const override { return "glimra/getleaderboardrank"; }
  bool isEnabled() const override { return true; }
};

struct GetHighscoreBlob : DownloadServlet<GetHighscoreBlob, GetHighscoreBlobRequest> {
  std::string servletPath() const override { return "glimra/gethighscoreblob"; }
};

struct GetBlob : DownloadServlet<GetBlob, GetBlobRequest> {
  std::string servletPath() const override { return "getblob"; }
};

// A plain request, though its records are those of an upload.
struct RemoveHighscore : Servlet<RemoveHighscore, RemoveHighscoreRequest, RemoveHighscoreResponse> {
  std::string servletPath() const override { return "glimra/removehighscore"; }
  bool isEnabled() const override { return true; }
};

}  // namespace ZarnNet::API
