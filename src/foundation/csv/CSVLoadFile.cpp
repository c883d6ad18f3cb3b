// The loading half of the table cursor and of the content table (kept apart from the line and
// cell reading).
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/files/FileUtil.h"

namespace ZarnothUtils {

Tessolt::Promise<> CSVReaderStreamingAssets::LoadFile(const engine::Handle<engine::Component>& listener,
                                                      RowAction action) {
  Tessolt::Deferred<> deferred;
  auto self = shared_from_this();
  FileUtil::LoadStreamingAsset(listener, fileName)
      .Then([self, action = std::move(action), deferred](const std::shared_ptr<UrlRequest>& request) mutable {
        const auto ran = self->RunRows(request->bytes(), action);
        if (ran)
          deferred.Resolve();
        else
          deferred.Reject(ran.error());
      })
      .Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
  return deferred.Promise();
}

}  // namespace ZarnothUtils

namespace ZarnothUtils {

Tessolt::Promise<> LoadContentTable(const engine::Handle<engine::Component>& listener, std::string file,
                                    ContentTableDef def, ContentTableRead read) {
  Tessolt::Deferred<> deferred;
  FileUtil::LoadStreamingAsset(listener, file)
      .Then([file, def = std::move(def), read = std::move(read),
             deferred](const std::shared_ptr<UrlRequest>& request) mutable {
        const auto ran = ReadContentTable(file, request->bytes(), def, read);
        if (ran)
          deferred.Resolve();
        else
          deferred.Reject(ran.error());
      })
      .Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
  return deferred.Promise();
}

}  // namespace ZarnothUtils
