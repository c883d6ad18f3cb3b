// The loading half of the table cursor (kept apart from the line and cell reading, which has no
// engine or promise dependencies).
#include "foundation/csv/CSVReaderStreamingAssets.h"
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
