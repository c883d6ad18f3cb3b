// FileUtil's saver and loader through engine frames: defaults, bad streams, retries, verification
// before replacing, the later save winning, URL loads, moves across file systems.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/FilesFixture.h"
#include "foundation/files/PathUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Errors.h"

using namespace ZarnothUtils;
namespace fs = std::filesystem;

namespace {

class FileUtilTest : public FilesTest {
 protected:
};

}  // namespace

// The default call only queues the save: the old text is still whole right after it, and the write
// comes with the stepped frames. The old content is longer than "new", so the exact comparison
// also shows that no tail of it remains.
TEST_F(FileUtilTest, SaveWithDefaultsReplacesTheTarget) {
  std::string target = root + "/data/save.glmx";
  WriteText(target, "a much longer old content");
  Outcome o;
  Watch(FileUtil::SaveFile(target, StreamOf("new")), o);
  EXPECT_FALSE(o.resolved);  // nothing happens before the next frame
  EXPECT_EQ(ReadText(target), "a much longer old content");
  engine::Engine::StepUntil([&] { return o.resolved || o.rejected; }, 10);
  ASSERT_TRUE(o.resolved) << o.reason;
  EXPECT_EQ(ReadText(target), "new");
  // The promise settles before the saver's object has to be gone, so the lookup by name waits for
  // one more frame.
  engine::Engine::StepFrame();
  EXPECT_EQ(engine::GameObject::Find("FileSaver"), nullptr);
  EXPECT_TRUE(TempLeftovers(root + "/data").empty());
}

// A save writes from the stream's current position to its end, not from the start. With "0123",
// position 2 leaves "23" in the file and position 3 leaves "3". The atomic and the direct way must
// agree on this, and both must drop the longer previous content.
TEST_F(FileUtilTest, ShorterContentAndStreamPositions) {
  struct Case {
    bool atomically;
    int64_t position;
    const char* expected;
  } cases[] = {{true, 0, "0123"}, {false, 0, "0123"}, {true, 2, "23"}, {false, 3, "3"}};
  for (const auto& c : cases) {
    std::string target = root + "/data/s.bin";
    WriteText(target, "a long previous content");
    auto stream = StreamOf("0123");
    stream->SetPosition(c.position);
    Outcome o;
    Watch(FileUtil::SaveFile(target, stream, c.atomically), o);
    engine::Engine::StepUntil([&] { return o.resolved || o.rejected; }, 10);
    ASSERT_TRUE(o.resolved) << o.reason;
    EXPECT_EQ(ReadText(target), c.expected);
  }
}

TEST_F(FileUtilTest, PathFormCreatesTheFolder) {
  Path p = Path(root + "/data/deep/er").WithFileName("f.glmx");
  Outcome o;
  Watch(FileUtil::SaveFile(p, StreamOf("x")), o);
  EXPECT_TRUE(fs::is_directory(root + "/data/deep/er"));  // at once, before the promise settles
  engine::Engine::StepUntil([&] { return o.resolved || o.rejected; }, 10);
  EXPECT_TRUE(o.resolved);
  // This folder does not exist and the text form leaves it that way, so the save has nowhere to
  // write and rejects. A caller that passes text has to create the folder first.
  Outcome t;
  Watch(FileUtil::SaveFile(root + "/data/missing/f.glmx", StreamOf("x")), t);  // the text form does not
  engine::Engine::StepUntil([&] { return t.resolved || t.rejected; }, 10);
  EXPECT_TRUE(t.rejected);
  EXPECT_FALSE(fs::exists(root + "/data/missing"));
}

TEST_F(FileUtilTest, BadStreamsRejectAtOnce) {
  // Readable but not seekable, so it passes the null and the read checks and reaches the seek
  // check alone.
  struct NoSeek : MemoryStream {
    using MemoryStream::MemoryStream;
    bool CanSeek() const override { return false; }
  };
  auto unreadable = StreamOf("x");
  // Disposing is what makes the stream unreadable. It is still a real object, so it gets the
  // second reason and not the null one.
  unreadable->Dispose();
  struct Case {
    std::shared_ptr<Stream> stream;
    // The count matters for the last case: with two attempts a stream that cannot seek is refused,
    // while the default call further down accepts the same kind of stream and saves its one byte.
    int attempts;
    std::string reason;
  } cases[] = {{nullptr, 1, "Stream is null."},
               {unreadable, 1, "Stream can't be read."},
               {std::make_shared<NoSeek>(std::vector<uint8_t>{1}), 2, "Stream can't be seeked."}};
  std::string target = root + "/data/b.glmx";
  for (auto& c : cases) {
    Outcome o;
    Watch(FileUtil::SaveFile(target, c.stream, true, false, c.attempts), o);
    engine::Engine::StepUntil([&] { return o.resolved || o.rejected; }, 10);
    EXPECT_EQ(o.reason, c.reason + " Path: " + target);
  }
  Outcome single;
  Watch(FileUtil::SaveFile(target, std::make_shared<NoSeek>(std::vector<uint8_t>{'k'})), single);
  engine::Engine::StepUntil([&] { return single.resolved || single.rejected; }, 10);
  EXPECT_TRUE(single.resolved);
  EXPECT_EQ(ReadText(target), "k");
}

TEST_F(FileUtilTest, RetryWritesTheWholeContentAgain) {
  std::string target = root + "/data/r.glmx";
  int calls = 0;
  // Stands in for the function that puts the bytes on disk. The first call throws before it writes
  // anything and the later ones go on to the real writer, so two calls mean one failure and one
  // success, with the third allowed attempt unused.
  services->writeFile = [&](const std::string& p, std::span<const uint8_t> d, bool durable) {
    if (++calls == 1) throw IOError("transient", EIO);
    FileSaver::DefaultWriteFile(p, d, durable);
  };
  Outcome o;
  Watch(FileUtil::SaveFile(target, StreamOf("complete content"), true, false, 3), o);
  engine::Engine::StepUntil([&] { return o.resolved || o.rejected; }, 10);
  ASSERT_TRUE(o.resolved) << o.reason;
  EXPECT_EQ(calls, 2);
  // The retry has to start again at the beginning of the content. If it read on from wherever the
  // first attempt left the stream, the file would come out short or empty.
  EXPECT_EQ(ReadText(target), "complete content");
  EXPECT_TRUE(TempLeftovers(root + "/data").empty());
}

TEST_F(FileUtilTest, VerificationHappensBeforeTheTargetIsReplaced) {
  std::string target = root + "/data/v.glmx";
  WriteText(target, "previous");
  int writes = 0;
  // The span is read-only, so the damage goes into a copy. Flipping the lowest bit turns the 'f'
  // of "fresh" into 'g', and "gresh" reaches the disk while the stream still says "fresh".
  // Indexing the first byte needs content that is not empty.
  services->writeFile = [&](const std::string& p, std::span<const uint8_t> d, bool durable) {
    ++writes;
    std::vector<uint8_t> bad(d.begin(), d.end());
    bad[0] ^= 1;  // the device returns other bytes
    FileSaver::DefaultWriteFile(p, bad, durable);
  };
  engine::LogCapture capture;
  Outcome o;
  Watch(FileUtil::SaveFile(target, StreamOf("fresh"), true, true, 3), o);
  engine::Engine::StepUntil([&] { return o.resolved || o.rejected; }, 20);
  // A failed verification uses up an attempt just as a failed write does, so three allowed
  // attempts give three writes before the promise rejects.
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(o.reason, "File save failed after 3 attempts. Path: " + target);
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error, "FileSaver: Verification failed. Data doesn't match. Path: " + target));
  // The damaged bytes were only ever in a temporary file. Had the saver replaced the target first
  // and compared afterwards, "previous" would be lost by now.
  EXPECT_EQ(ReadText(target), "previous");
  EXPECT_TRUE(TempLeftovers(root + "/data").empty());
}

TEST_F(FileUtilTest, LaterSaveWinsOverAnOlderRetryingSave) {
  std::string target = root + "/data/order.glmx";
  int olderFailures = 0;
  // The two saves are told apart by their first byte, 'o' or 'n'. Only the first write of the
  // older content fails, so nothing in this hook would stop a second try from landing over the
  // newer content; the saver itself has to prevent that. The empty check must come before the
  // index.
  services->writeFile = [&](const std::string& p, std::span<const uint8_t> d, bool durable) {
    if (!d.empty() && d[0] == 'o' && olderFailures++ == 0) throw IOError("busy", EIO);
    FileSaver::DefaultWriteFile(p, d, durable);
  };
  Outcome older, newer;
  Watch(FileUtil::SaveFile(target, StreamOf("older"), true, false, 3), older);
  Watch(FileUtil::SaveFile(target, StreamOf("newer")), newer);
  // Both promises must resolve. The older save is reported as done although the file ends up with
  // the newer content, so a resolved promise does not mean that this caller's bytes are the ones
  // on disk.
  engine::Engine::StepUntil([&] { return older.resolved && newer.resolved; }, 10);
  EXPECT_TRUE(older.resolved);
  EXPECT_TRUE(newer.resolved);
  EXPECT_EQ(ReadText(target), "newer");
}

TEST_F(FileUtilTest, LoadUrlsAndFailures) {
  // Four kinds of input: a drive path gets forward slashes and a third slash before the drive
  // letter, a rooted path is only prefixed, text that already has a scheme passes through
  // unchanged, and a relative path is first completed with the current folder.
  EXPECT_EQ(FileUtil::FileUrl("C:\\Games\\x.csv"), "file:///C:/Games/x.csv");
  EXPECT_EQ(FileUtil::FileUrl("/abs/x.csv"), "file:///abs/x.csv");
  EXPECT_EQ(FileUtil::FileUrl("jar:file:///apk!/x"), "jar:file:///apk!/x");
  EXPECT_EQ(FileUtil::FileUrl("rel/x.csv"), "file://" + (fs::current_path() / "rel/x.csv").string());

  auto host = engine::GameObject::Create("host");
  // The empty script only serves as the component the loads are tied to. The loader is expected on
  // the same object while it works, which is why the end of the test looks for it on the host.
  auto* listener = host->AddComponent<Tessolt::PromiseFactory::EmptyScript>();
  engine::Handle<engine::Component> h(listener);
  WriteText(root + "/data/in.txt", "payload");
  std::string got, failure;
  FileUtil::LoadFile(h, root + "/data/in.txt").Then([&](const UrlRequestPtr& r) { got = r->text(); });
  FileUtil::LoadFile(h, root + "/data/none.txt").Fail([&](const Tessolt::Value& v) {
    failure = std::any_cast<std::string>(v);
  });
  // The two strings double as completion flags: both start empty, and neither the payload nor a
  // failure text is empty.
  engine::Engine::StepUntil([&] { return !got.empty() && !failure.empty(); }, 10);
  EXPECT_EQ(got, "payload");
  EXPECT_EQ(failure, "Cannot open file: file not found: file://" + root + "/data/none.txt");
  // As with the saver, the loader component has to be gone one frame after the results are in, not
  // at the moment they arrive.
  engine::Engine::StepFrame();
  EXPECT_EQ(host->GetComponent<FileLoader>(), nullptr);
}

TEST_F(FileUtilTest, SafeMoveAndDeleteOnlyLog) {
  engine::LogCapture capture;
  WriteText(root + "/data/a", "1");
  WriteText(root + "/data/b", "2");
  // The destination exists, so the move is refused with a logged error and no exception. The
  // source must survive the refusal, because the next move uses it.
  FileUtil::SafeMoveFile(root + "/data/a", root + "/data/b");
  EXPECT_EQ(ReadText(root + "/data/b"), "2");  // never replaces
  EXPECT_GE(capture.Count(engine::LogLevel::Error), 1);
  // The folder `n` does not exist yet; the move between Path values creates it.
  FileUtil::SafeMoveFile(Path(root + "/data").WithFileName("a"), Path(root + "/data/n").WithFileName("a"));
  EXPECT_EQ(ReadText(root + "/data/n/a"), "1");
  // A missing source must not throw. The test passes this point only if the call returns normally.
  FileUtil::SafeMoveFile(root + "/data/nothing", root + "/data/c");
  FileUtil::SafeDeleteFile(root + "/data/b");
  EXPECT_FALSE(fs::exists(root + "/data/b"));
  // The folder still holds the moved file, so this delete has to remove contents too.
  FileUtil::SafeDeleteDirectory(root + "/data/n");
  EXPECT_FALSE(fs::exists(root + "/data/n"));
}

// The writer collects its bytes in a neighbour file named after the target plus ".atomic". The
// inner block ends the writer's life, and only then does the target appear under its own name.
// Opening also has to create the folder `w`, which nothing here makes beforehand.
TEST_F(FileUtilTest, AtomicFileWriterReplacesOnDispose) {
  std::string target = root + "/data/w/aw.bin";
  {
    auto w = AtomicFileWriter::Open(target);
    std::vector<uint8_t> bytes = {'h', 'i'};
    w->Write(bytes);
    EXPECT_TRUE(fs::exists(target + ".atomic"));
    EXPECT_FALSE(fs::exists(target));
  }
  EXPECT_EQ(ReadText(target), "hi");
  EXPECT_FALSE(fs::exists(target + ".atomic"));
}

// A move onto another file system (a small tmpfs mounted for the test) cannot rename: it copies,
// flushes, renames into place and deletes the source, and a failure keeps the source.
TEST_F(FileUtilTest, SafeMoveAcrossFileSystems) {
  std::string other = root + "/other";
  fs::create_directories(other);
  // Mounting needs a privilege that many test machines do not give, so a refusal skips the test.
  // Without the mount both folders would share one file system and a plain rename would do.
  if (::mount("tmpfs", other.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  // Unmounts on every way out, including a failed assertion that returns early. It is a local, so
  // it runs before the fixture removes its temporary folder. MNT_DETACH detaches the mount even if
  // something in it is still open.
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{other};

  const std::string payload(20000, 'p');
  WriteText(root + "/data/save.glmx", payload);
  FileUtil::SafeMoveFile(Path(root + "/data").WithFileName("save.glmx"),
                         Path(other + "/moved").WithFileName("save.glmx"));
  EXPECT_EQ(ReadText(other + "/moved/save.glmx"), payload);
  EXPECT_FALSE(fs::exists(root + "/data/save.glmx"));
  EXPECT_TRUE(TempLeftovers(other + "/moved").empty());

  // An existing destination is never replaced, on another file system either.
  WriteText(root + "/data/save.glmx", "new");
  {
    engine::LogCapture capture;
    FileUtil::SafeMoveFile(root + "/data/save.glmx", other + "/moved/save.glmx");
    EXPECT_GE(capture.Count(engine::LogLevel::Error), 1);
  }
  EXPECT_EQ(ReadText(other + "/moved/save.glmx"), payload);
  EXPECT_EQ(ReadText(root + "/data/save.glmx"), "new");

  // Too big for the destination: the copy fails, the source stays whole, nothing is left.
  const std::string big(200000, 'b');
  // 200000 bytes cannot fit in a 64k mount, which also still holds the 20000 bytes moved earlier,
  // so the copy must run out of space part way.
  WriteText(root + "/data/big.glmx", big);
  {
    engine::LogCapture capture;
    FileUtil::SafeMoveFile(root + "/data/big.glmx", other + "/big.glmx");
    EXPECT_GE(capture.Count(engine::LogLevel::Error), 1);
  }
  EXPECT_EQ(ReadText(root + "/data/big.glmx"), big);
  EXPECT_FALSE(fs::exists(other + "/big.glmx"));
  EXPECT_TRUE(TempLeftovers(other).empty());
}

TEST_F(FileUtilTest, SavesWithinAFrameWriteTheLatestContentOnce) {
  std::string target = root + "/data/frame.glmx";
  std::vector<std::string> written;
  // Notes the content of each write before passing it on, so the list shows how many writes
  // reached the disk, and in which order.
  services->writeFile = [&](const std::string& p, std::span<const uint8_t> d, bool durable) {
    written.emplace_back(d.begin(), d.end());
    FileSaver::DefaultWriteFile(p, d, durable);
  };
  Outcome first, second, last;
  Watch(FileUtil::SaveFile(target, StreamOf("one")), first);
  // Spelled differently, yet it joins the others, so saves are matched by the file they lead to
  // and not by the text of the path.
  Watch(FileUtil::SaveFile(root + "/data/../data/frame.glmx", StreamOf("two")), second);  // the same file
  Watch(FileUtil::SaveFile(target, StreamOf("three")), last);
  engine::Engine::StepUntil([&] { return first.resolved && second.resolved && last.resolved; }, 10);
  EXPECT_TRUE(first.resolved && second.resolved && last.resolved);
  // One write settles all three promises: "one" and "two" never reach the writer, and their
  // callers still see success.
  EXPECT_EQ(written, std::vector<std::string>{"three"});
  EXPECT_EQ(ReadText(target), "three");
  EXPECT_TRUE(TempLeftovers(root + "/data").empty());

  // Once a save has made its attempt, the next one is a write of its own.
  written.clear();
  Outcome again;
  Watch(FileUtil::SaveFile(target, StreamOf("four")), again);
  engine::Engine::StepUntil([&] { return again.resolved; }, 10);
  EXPECT_EQ(written, std::vector<std::string>{"four"});
}

TEST_F(FileUtilTest, SavesThatCannotJoinKeepTheirOwnOutcome) {
  std::string target = root + "/data/apart.glmx";
  std::vector<std::string> written;
  services->writeFile = [&](const std::string& p, std::span<const uint8_t> d, bool durable) {
    written.emplace_back(d.begin(), d.end());
    FileSaver::DefaultWriteFile(p, d, durable);
  };
  auto unreadable = StreamOf("bad");
  unreadable->Dispose();
  // The unreadable stream sits between two good saves to the same target in the same frame. Its
  // rejection must reach neither neighbour, and it must not cause a write.
  Outcome good, bad, verified;
  Watch(FileUtil::SaveFile(target, StreamOf("good")), good);
  Watch(FileUtil::SaveFile(target, unreadable), bad);                            // fails alone
  Watch(FileUtil::SaveFile(target, StreamOf("checked"), true, true), verified);  // other options
  engine::Engine::StepUntil([&] { return good.resolved && bad.rejected && verified.resolved; }, 10);
  EXPECT_TRUE(good.resolved) << good.reason;
  EXPECT_EQ(bad.reason, "Stream can't be read. Path: " + target);
  EXPECT_TRUE(verified.resolved) << verified.reason;
  // The last save asks for verification and the first does not, so they are not merged. Each is
  // written, in the order of the calls, which leaves "checked" in the file.
  EXPECT_EQ(written, (std::vector<std::string>{"good", "checked"}));
  EXPECT_EQ(ReadText(target), "checked");
}
