// Single files through the transfer queue, against a loopback server that scripts its
// answers: order, bad answers, retries, what stays on disk, the application switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ContentTestSupport.h"
#include "content/FileDownloader.h"
#include "platform/ui/ApplicationSwitches.h"
#include "support/LogCapture.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using testing::Answer;
using testing::FileEvents;
using testing::FileServer;
using testing::readAll;
using testing::runUntil;
using ui::ApplicationSwitch;
using ui::ApplicationSwitches;

class FileDownloaderTest : public ::testing::Test {
 protected:
  std::unique_ptr<StandardFileDownloader> download(const std::string& name, const std::string& path, FileEvents& events,
                                                   std::optional<std::int64_t> size = std::nullopt) {
    return StandardFileDownloader::create(name, folder_.path(), server_.url(path), &events, true, size);
  }
  std::string local(const std::string& name) const { return folder_.file(name); }

  testing::TemporaryFolder folder_{"file-downloads"};
  FileServer server_;
  FileDownloadArbiter& arbiter_ = FileDownloadArbiter::sharedArbiter();
};

TEST_F(FileDownloaderTest, DownloadersTransferOneAfterAnotherInCreationOrder) {
  server_.serve("/a", std::string(300000, 'a'));
  server_.serve("/b", "bee");
  server_.serve("/c", "sea");
  FileEvents events;
  auto a = download("a.bin", "/a", events);
  auto b = download("b.bin", "/b", events);
  auto c = download("c.bin", "/c", events);
  // The first holds the token from its creation; the others wait behind it.
  EXPECT_EQ(arbiter_.holder(), a.get());
  EXPECT_EQ(arbiter_.queueLength(), 3u);
  EXPECT_TRUE(a->isTransferring());
  EXPECT_FALSE(b->isTransferring());
  arbiter_.requiresAccessToken(*b);  // asking twice queues once
  EXPECT_EQ(arbiter_.queueLength(), 3u);

  ASSERT_TRUE(runUntil([&] { return events.finished == 3; }));
  EXPECT_EQ(events.order, (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
  EXPECT_EQ(server_.asked(), (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_EQ(server_.mostAtOnce(), 1);
  EXPECT_EQ(events.bytes, 300006u);
  EXPECT_EQ(readAll(local("a.bin")), std::string(300000, 'a'));
  EXPECT_EQ(readAll(local("c.bin")), "sea");
  EXPECT_FALSE(testing::exists(local(kTemporaryDownloadName)));
  EXPECT_EQ(arbiter_.holder(), nullptr);
  EXPECT_EQ(arbiter_.queueLength(), 0u);
}

TEST_F(FileDownloaderTest, AWaitingDownloaderThatGoesAwayNeverTransfers) {
  server_.serve("/a", "first");
  server_.serve("/b", "second");
  FileEvents events;
  auto a = download("a.bin", "/a", events);
  auto b = download("b.bin", "/b", events);
  b.reset();
  EXPECT_EQ(arbiter_.queueLength(), 1u);
  ASSERT_TRUE(runUntil([&] { return events.ended(); }));
  EXPECT_EQ(arbiter_.queueLength(), 0u);
  EXPECT_EQ(server_.asked(), std::vector<std::string>{"/a"});
  EXPECT_FALSE(testing::exists(local("b.bin")));

  // A release from a requester that is not queued changes nothing.
  FileEvents other;
  auto c = download("c.bin", "/b", other);
  arbiter_.releasesAccessToken(*a);
  EXPECT_EQ(arbiter_.holder(), c.get());
  ASSERT_TRUE(runUntil([&] { return other.ended(); }));
}

// Every bad answer ends the transfer with one failure report and one log line; the file
// that was there stays whole and no temporary file is left.
TEST_F(FileDownloaderTest, BadAnswersFailAndLeaveTheOldFile) {
  // The endless body runs under the nominal time-out: on a loaded machine a pause of
  // the server's thread longer than a shortened one would end it as stalled, and a
  // stall is asked for again, not refused at the bound as this body must be.
  enum Timeout { Short, Nominal };
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    std::optional<std::int64_t> size;
    int requests;  // how many times the file is asked for
    Timeout timeout = Short;
  };
  const std::vector<Case> cases = {
      {"not found", {Answer::status_(404)}, 5, 1},
      {"server error", {Answer::status_(503)}, 5, 1},
      {"not a file", {Answer::status_(304)}, 5, 1},
      {"cut every time", {Answer::cut(std::string(4000, 'n'))}, 4000, 11},
      {"longer than announced", {Answer::file(std::string(3u << 20, 'n'))}, 1000, 1},
      {"endless body", {Answer::oversized(6u << 20)}, 1000, 1, Nominal},
      {"stalled every time", {Answer::stall()}, 5, 11},  // last: its held requests keep server threads
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::optional<testing::ShortTimeouts> shortTimeouts;
    if (k.timeout == Short) shortTimeouts.emplace();
    std::string path("/");
    path += k.name;
    server_.script(path, k.answers);
    folder_.write("kept.dat", "old content");
    testing::LogCapture log;
    FileEvents events;
    auto d = download("kept.dat", path, events, k.size);
    ASSERT_TRUE(runUntil([&] { return events.ended(); }, 30));
    RunLoop::current().runFor(0);  // anything else already due
    EXPECT_EQ(events.finished, 0);
    EXPECT_EQ(events.failed, 1);
    EXPECT_FALSE(events.reason.empty());
    // A stalled request is recorded when the server gives up holding it.
    server_.http().waitUntil([&] { return server_.timesAsked(path) >= k.requests; }, 10);
    EXPECT_EQ(server_.timesAsked(path), k.requests);
    EXPECT_EQ(readAll(local("kept.dat")), "old content");
    EXPECT_EQ(testing::filesUnder(folder_.path()), std::vector<std::string>{"kept.dat"});
    // One line for its end, and one for its first cut when it was fetched again.
    EXPECT_EQ(log.count("FileDownloader"), k.requests > 1 ? 2u : 1u) << log.text();
    EXPECT_EQ(arbiter_.queueLength(), 0u);
  }
}

TEST_F(FileDownloaderTest, ATimeOutOrALostConnectionRetriesFromTheFirstByte) {
  testing::ShortTimeouts shortTimeouts;
  server_.script("/stalls-once", {Answer::stall(), Answer::file("after a stall")});
  server_.script("/cut-once", {Answer::cut(std::string(10000, 'x')), Answer::file(std::string(10000, 'y'))});
  FileEvents events;
  auto a = download("a.dat", "/stalls-once", events);
  auto b = download("b.dat", "/cut-once", events);
  ASSERT_TRUE(runUntil([&] { return events.finished + events.failed == 2; }, 30));
  EXPECT_EQ(events.finished, 2);
  server_.http().waitUntil([&] { return server_.timesAsked("/stalls-once") >= 2; }, 10);
  EXPECT_EQ(server_.timesAsked("/stalls-once"), 2);
  EXPECT_EQ(server_.timesAsked("/cut-once"), 2);
  EXPECT_EQ(readAll(local("a.dat")), "after a stall");
  EXPECT_EQ(readAll(local("b.dat")), std::string(10000, 'y'));  // nothing of the cut body
  EXPECT_FALSE(testing::exists(local(kTemporaryDownloadName)));
}

// A file's first cut says why and how far it came, in one line naming it once, and its
// end says the rest, whole on a later try or failed on the last: a file fetched again
// and again is seen in the log, however many times it is cut.
TEST_F(FileDownloaderTest, AFilesFirstCutAndTheTryThatEndsItAreSaidInOneLineEach) {
  server_.script("/cut-twice", {Answer::cut(std::string(10000, 'x')), Answer::cut(std::string(10000, 'x')),
                                Answer::file(std::string(10000, 'y'))});
  server_.script("/always-cut", {Answer::cut(std::string(2000, 'z'))});
  testing::LogCapture log;
  FileEvents events;
  auto a = download("a.dat", "/cut-twice", events);
  ASSERT_TRUE(runUntil([&] { return events.ended(); }, 30));
  EXPECT_EQ(events.finished, 1);
  EXPECT_EQ(server_.timesAsked("/cut-twice"), 3);
  std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 2u) << log.text();
  EXPECT_NE(lines[0].find("into a.dat: cut with "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" bytes written (transfer closed with 5000 bytes remaining to read); fetched again from "
                          "its first byte, up to 10 more tries"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("into a.dat: whole after its cut, 10000 bytes on try 3 of 11"), std::string::npos)
      << lines[1];

  log.clear();
  FileEvents cutEvents;
  auto b = download("b.dat", "/always-cut", cutEvents);
  ASSERT_TRUE(runUntil([&] { return cutEvents.ended(); }, 60));
  EXPECT_EQ(cutEvents.failed, 1);
  EXPECT_EQ(server_.timesAsked("/always-cut"), 11);
  lines = log.lines();
  ASSERT_EQ(lines.size(), 2u) << log.text();
  EXPECT_NE(lines[0].find("into b.dat: cut with "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("into b.dat: transfer closed with 1000 bytes remaining to read (cut again with "),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[1].find(" bytes written, the last of 11 tries)"), std::string::npos) << lines[1];
  EXPECT_FALSE(testing::exists(local("b.dat")));
}

// Whatever stands under the temporary name in the destination folder (the user's link
// to a file or to nowhere, a file a stopped run left) goes, the link itself and never
// what it leads to: the transfer writes a new file of its own, which takes the
// destination's place. A folder there fails the transfer, and stays.
TEST_F(FileDownloaderTest, TheTemporaryFileIsMadeNewNeverThroughALink) {
  namespace fs = std::filesystem;
  testing::TemporaryFolder beside("beside");
  const std::string notes = beside.write("notes.txt", "the user's notes");
  const std::string nowhere = beside.file("nowhere.txt");
  struct Case {
    const char* what;
    std::function<void(const std::string& at)> plant;
    bool arrives;
  };
  const Case cases[] = {
      {"the user's link to a file", [&](const std::string& at) { fs::create_symlink(notes, at); }, true},
      {"the user's link to nowhere", [&](const std::string& at) { fs::create_symlink(nowhere, at); }, true},
      {"a file a stopped run left", [&](const std::string&) { folder_.write(kTemporaryDownloadName, "stale"); }, true},
      {"a folder", [&](const std::string& at) { fs::create_directories(at + "/inside"); }, false},
  };
  server_.serve("/file", "the download");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string temporary = local(kTemporaryDownloadName);
    c.plant(temporary);
    FileEvents events;
    auto d = download("file.bin", "/file", events);
    ASSERT_TRUE(runUntil([&] { return events.ended(); }));
    EXPECT_EQ(events.finished, c.arrives ? 1 : 0) << events.reason;
    EXPECT_EQ(readAll(notes), "the user's notes");
    EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
    if (c.arrives) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(local("file.bin"))));
      EXPECT_EQ(readAll(local("file.bin")), "the download");
      EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    } else {
      EXPECT_NE(events.reason.find(temporary), std::string::npos) << events.reason;
      EXPECT_TRUE(fs::is_directory(temporary + "/inside"));
      fs::remove_all(temporary);
    }
    fs::remove(local("file.bin"));
  }
}

TEST_F(FileDownloaderTest, NamesThatAreNotPlainFileNamesAreRefused) {
  FileEvents events;
  testing::LogCapture log;
  std::vector<std::unique_ptr<StandardFileDownloader>> refused;
  for (const char* name : {"../escape.dat", "a/b", "", "..", kTemporaryDownloadName})
    refused.push_back(download(name, "/never", events));
  EXPECT_EQ(events.failed, 0);  // reported on the loop, not inside create
  ASSERT_TRUE(runUntil([&] { return events.failed == 5; }));
  EXPECT_TRUE(server_.asked().empty());
  EXPECT_TRUE(testing::filesUnder(folder_.path()).empty());
  EXPECT_EQ(log.count("not a file name"), 5u);
}

TEST_F(FileDownloaderTest, TheDescriptorIsNeverAnsweredFromACache) {
  FileEvents events;
  auto descriptor =
      StandardFileDownloader::create(kProductDescriptionFileName, folder_.path(), server_.url("/d"), &events, true);
  auto data = StandardFileDownloader::create("data.bin", folder_.path(), server_.url("/d"), &events, true);
  EXPECT_FALSE(descriptor->allowCaching());
  EXPECT_TRUE(data->allowCaching());
}

TEST_F(FileDownloaderTest, AddressesAreEscapedOnce) {
  EXPECT_EQ(StandardFileDownloader::escapedURL("http://h/a b/é?x=1&y=%20"), "http://h/a%20b/%C3%A9?x=1&y=%20");
  server_.serve("/with space/file.bin", "spaced");
  FileEvents events;
  auto d =
      StandardFileDownloader::create("file.bin", folder_.path(), server_.url("/with space/file.bin"), &events, false);
  ASSERT_TRUE(runUntil([&] { return events.ended(); }));
  EXPECT_EQ(readAll(local("file.bin")), "spaced");
}

// The idle timer is off and the network indicator on while the queue works, after a
// success and after a failure alike they come back; another holder keeps its own count.
TEST_F(FileDownloaderTest, SwitchesFollowTheQueue) {
  auto& switches = ApplicationSwitches::shared();
  std::vector<std::pair<ApplicationSwitch, bool>> flips;
  switches.setObserver([&](ApplicationSwitch which, bool on) { flips.emplace_back(which, on); });
  server_.serve("/ok", "fine");
  server_.script("/gone", {Answer::status_(410)});
  for (const char* path : {"/ok", "/gone"}) {
    SCOPED_TRACE(path);
    flips.clear();
    FileEvents events;
    auto d = download("f.dat", path, events);
    EXPECT_TRUE(switches.isOn(ApplicationSwitch::IdleTimerDisabled));
    EXPECT_TRUE(switches.isOn(ApplicationSwitch::NetworkActivityIndicator));
    ASSERT_TRUE(runUntil([&] { return events.ended(); }));
    EXPECT_FALSE(switches.isOn(ApplicationSwitch::IdleTimerDisabled));
    EXPECT_FALSE(switches.isOn(ApplicationSwitch::NetworkActivityIndicator));
    EXPECT_EQ(flips.size(), 4u);
  }
  {
    ui::SwitchHold story(ApplicationSwitch::IdleTimerDisabled);
    FileEvents events;
    auto d = download("f.dat", "/ok", events);
    ASSERT_TRUE(runUntil([&] { return events.ended(); }));
    EXPECT_TRUE(switches.isOn(ApplicationSwitch::IdleTimerDisabled));  // the story still holds it
  }
  EXPECT_FALSE(switches.isOn(ApplicationSwitch::IdleTimerDisabled));
  testing::LogCapture log;
  switches.release(ApplicationSwitch::IdleTimerDisabled);  // unbalanced: logged, no effect
  EXPECT_EQ(switches.holdCount(ApplicationSwitch::IdleTimerDisabled), 0);
  EXPECT_EQ(log.count("released more often than held"), 1u);
  switches.setObserver(nullptr);
}

}  // namespace
}  // namespace velmora
