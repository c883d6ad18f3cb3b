// The loading half of the table cursor and of the content table (kept apart from the line and
// cell reading).
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/files/FileUtil.h"

namespace ZarnothUtils {

namespace {

// The shipped file read, then `run` over its bytes: an error it returns rejects the promise.
template <class Run>
Tessolt::Promise<> LoadAndRun(const engine::Handle<engine::Component>& listener, const std::string& file, Run run) {
  // Both handlers hold this one deferred. A failed request never reaches `run`, and its reason is
  // passed on unchanged.
  Tessolt::Deferred<> deferred;
  FileUtil::LoadStreamingAsset(listener, file)
      .Then([run = std::move(run), deferred](const std::shared_ptr<UrlRequest>& request) mutable {
        // `run` has to hand its errors back in the result, as this handler catches nothing itself.
        const auto ran = run(request->bytes());
        if (ran)
          deferred.Resolve();
        else
          deferred.Reject(ran.error());
      })
      .Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
  return deferred.Promise();
}

}  // namespace

Tessolt::Promise<> CSVReaderStreamingAssets::LoadFile(const engine::Handle<engine::Component>& listener,
                                                      RowAction action) {
  // The handler's copy of this pointer keeps the cursor alive during the load. A cursor that no
  // shared_ptr owns makes this call throw std::bad_weak_ptr.
  auto self = shared_from_this();
  return LoadAndRun(listener, fileName, [self, action = std::move(action)](const auto& bytes) mutable {
    return self->RunRows(bytes, action);
  });
}

Tessolt::Promise<> LoadContentTable(const engine::Handle<engine::Component>& listener, std::string file,
                                    ContentTableDef def, ContentTableRead read) {
  // The name is copied into the closure, not moved: LoadAndRun takes the same string by reference,
  // and a move would empty it before the load reads it.
  return LoadAndRun(listener, file, [file, def = std::move(def), read = std::move(read)](const auto& bytes) mutable {
    return ReadContentTable(file, bytes, def, read);
  });
}

Tessolt::Promise<> LoadContentTables(const engine::Handle<engine::Component>& listener,
                                     const std::vector<ContentTableFile>& files) {
  std::vector<Tessolt::Promise<>> loads;
  // Starts each load without waiting for the one before, so a table's read must not rely on
  // another table of the list having been read.
  for (const ContentTableFile& f : files) loads.push_back(LoadContentTable(listener, f.file, f.def, f.read));
  Tessolt::Deferred<> deferred;
  // The list of values from All is dropped, which leaves the caller a promise without a value.
  Tessolt::Promise<>::All(std::move(loads))
      .Then([deferred](const std::vector<Tessolt::Value>&) mutable { deferred.Resolve(); })
      .Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
  return deferred.Promise();
}

}  // namespace ZarnothUtils
