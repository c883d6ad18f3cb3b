// Written feedback from the rate prompt: kept with its sender and time, never read back.

#include "Backend.h"

namespace glimra::server {

// Each message becomes its own row: there is no unique key, so sending the same text twice stores
// it twice.
void RegisterFeedbackEndpoints(Backend& backend) {
  backend.Register("sendfeedback", {true, [](RequestContext& ctx) {
                                      const std::string message = ctx.RequireString("message");
                                      // The limit counts bytes, not characters, and a message of
                                      // exactly the limit is accepted.
                                      if (message.size() > kMaxFeedbackBytes)
                                        throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Message too long");
                                      // Runs on each request and does nothing once the table
                                      // exists. It has to precede Prepare, since SQLite cannot
                                      // prepare an insert into a missing table.
                                      ctx.db.Exec(
                                          "CREATE TABLE IF NOT EXISTS feedback (user_id TEXT NOT NULL, "
                                          "sent_ms INTEGER NOT NULL, message TEXT NOT NULL)");
                                      ctx.db
                                          .Prepare("INSERT INTO feedback (user_id, sent_ms, message) VALUES (?, ?, ?)")
                                          .Bind(1, ctx.user->userId)
                                          .Bind(2, ctx.now)
                                          .Bind(3, message)
                                          .Run();
                                      return Reply{};
                                    }});
}

}  // namespace glimra::server
