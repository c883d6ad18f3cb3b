// Deleting an account: the signed-in player's account and every row kept under its id go at once,
// so the provider id's next login makes a new account.

#include "Backend.h"

namespace glimra::server {

namespace {

bool HasTable(Database& db, const char* table) {
  auto st = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  st.Bind(1, std::string_view(table));
  return st.Step();
}

// Tables keyed by the client's user id; some are made on first use, so each may be missing.
constexpr struct {
  const char* table;
  const char* sql;
} kOwnedRows[] = {
    {"scores", "DELETE FROM scores WHERE user_id = ?1"},
    {"level_progress", "DELETE FROM level_progress WHERE user_id = ?1"},
    {"published_levels", "DELETE FROM published_levels WHERE creator_id = ?1"},
    {"user_data", "DELETE FROM user_data WHERE user_id = ?1"},
    {"race_event_sessions", "DELETE FROM race_event_sessions WHERE user_id = ?1"},
    {"race_event_players", "DELETE FROM race_event_players WHERE user_id = ?1"},
    {"feedback", "DELETE FROM feedback WHERE user_id = ?1"},
};

}  // namespace

void RegisterAccountDeletion(Backend& backend) {
  backend.Register("deleteaccount", {true, [](RequestContext& ctx) {
                                       ctx.RequireString("advertisingId");
                                       const Account account = *ctx.user;
                                       ctx.db.Transaction([&] {
                                         for (const auto& owned : kOwnedRows) {
                                           if (!HasTable(ctx.db, owned.table)) continue;
                                           ctx.db.Prepare(owned.sql).Bind(1, account.userId).Run();
                                         }
                                         // Replays no score keeps any more.
                                         if (HasTable(ctx.db, "score_blobs"))
                                           ctx.db.Exec(
                                               "DELETE FROM score_blobs WHERE blob_key NOT IN "
                                               "(SELECT blob_key FROM scores)");
                                         // Logins, sessions, the picture and properties follow by cascade.
                                         ctx.db.Prepare("DELETE FROM users WHERE id = ?1").Bind(1, account.rowId).Run();
                                       });
                                       return Reply{};
                                     }});
}

}  // namespace glimra::server
