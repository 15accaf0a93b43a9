// Packages fetched file by file from a loopback server with a base and a content
// delivery repository: what is missing, the order, the fall-back, progress, a cut
// update and names that would leave the package folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

#include "ContentTestSupport.h"
#include "content/PackageDownloader.h"
#include "platform/ui/ApplicationSwitches.h"
#include "support/FolderTree.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"
#include "support/PeakMemory.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {

using testing::Answer;
using testing::FileServer;
using testing::PackageEvents;
using testing::readAll;
using testing::runUntil;

class PackageDownloaderTest : public ::testing::Test {
 protected:
  // A file entry whose copies lie under /base/<name> and /cdn/<name>.
  Value entry(const std::string& name, std::int64_t size) {
    return Value(Value::Dictionary{{kFileNameKey, Value(name)},
                                   {kFileSizeKey, Value(size)},
                                   {kFileURLInBaseRepositoryKey, Value(server_.url("/base/" + name))},
                                   {kFileURLInCDNRepositoryKey, Value(server_.url("/cdn/" + name))}});
  }
  Value descriptor(std::vector<Value> files, bool regularlyUpdated = false) {
    Value::Dictionary d{{kPackageDestinationFolderKey, Value(repository())},
                        {kPackageDescriptorFolderKey, Value(productFolder())},
                        {kPackageFilesKey, Value(Value::Array(std::move(files)))}};
    if (regularlyUpdated) d.set(kProductIsRegularlyUpdatedKey, Value(true));
    return Value(std::move(d));
  }
  // Serves `body` for the file from both repositories.
  void serveBoth(const std::string& name, const std::string& body) {
    server_.serve("/base/" + name, body);
    server_.serve("/cdn/" + name, body);
  }
  std::string repository() const { return folder_.file("FilesRepository"); }
  std::string productFolder() const { return folder_.file("Products/comets"); }
  bool download(PackageDownloader& p, PackageEvents& events) {
    p.setDelegate(&events);
    p.startDownload();
    return runUntil([&] { return events.ended(); }, 30);
  }

  testing::TemporaryFolder folder_{"packages"};
  FileServer server_;
};

TEST_F(PackageDownloaderTest, OnlyMissingFilesAreFetchedAndProgressCountsBytes) {
  PackageDownloader p;
  EXPECT_EQ(p.downloadProgress(), 0.0f);
  EXPECT_FALSE(p.packageIsComplete());
  folder_.write("FilesRepository/A.bin", "aaaa");
  folder_.write("FilesRepository/C.bin", "cc");
  p.setPackageDescriptor(descriptor({entry("A.bin", 100), entry("B.bin", 300), entry("C.bin", 600)}));
  ASSERT_EQ(p.missingFiles().size(), 1u);
  EXPECT_EQ(p.missingFiles()[0].filename, "B.bin");
  EXPECT_EQ(p.packageSize(), 1000);
  EXPECT_FLOAT_EQ(p.downloadProgress(), 0.7f);

  serveBoth("B.bin", std::string(300, 'b'));
  PackageEvents events;
  ASSERT_TRUE(download(p, events));
  EXPECT_EQ(events.downloaded, 1);
  EXPECT_EQ(server_.asked(), std::vector<std::string>{"/cdn/B.bin"});
  EXPECT_EQ(readAll(repository() + "/B.bin"), std::string(300, 'b'));
  EXPECT_EQ(readAll(repository() + "/A.bin"), "aaaa");  // present files are not fetched again
  EXPECT_TRUE(p.packageIsComplete());
  EXPECT_FLOAT_EQ(p.downloadProgress(), 1.0f);
  ASSERT_FALSE(events.progress.empty());
  EXPECT_TRUE(std::is_sorted(events.progress.begin(), events.progress.end()));
  EXPECT_FLOAT_EQ(events.progress.back(), 1.0f);

  // Complete already: the start reports completion at once.
  PackageEvents again;
  p.setDelegate(&again);
  p.startDownload();
  EXPECT_EQ(again.downloaded, 1);
  EXPECT_EQ(server_.asked().size(), 1u);
}

TEST_F(PackageDownloaderTest, UpdateModeFetchesEveryFileFromTheLastToTheFirst) {
  folder_.write("Products/comets/productDescription.xml", "old descriptor");
  for (const char* name : {"x.bin", "y.bin"}) folder_.write(std::string("FilesRepository/") + name, "old");
  PackageDownloader p;
  p.setPackageDescriptor(descriptor({entry(kProductDescriptionFileName, 14), entry("x.bin", 3), entry("y.bin", 3)}),
                         true);
  EXPECT_EQ(p.missingFiles().size(), 3u);
  EXPECT_EQ(p.downloadProgress(), 0.0f);
  server_.serve("/base/productDescription.xml", "new descriptor");
  serveBoth("x.bin", "new");
  serveBoth("y.bin", "new");
  PackageEvents events;
  testing::LogCapture log;
  ASSERT_TRUE(download(p, events));
  EXPECT_EQ(events.downloaded, 1);
  EXPECT_FALSE(log.contains("stopped")) << "only an update cut while its files take their places says so";
  // The descriptor comes last, from the base repository, into the product folder.
  EXPECT_EQ(server_.asked(), (std::vector<std::string>{"/cdn/y.bin", "/cdn/x.bin", "/base/productDescription.xml"}));
  EXPECT_EQ(readAll(productFolder() + "/productDescription.xml"), "new descriptor");
  EXPECT_FALSE(testing::exists(repository() + "/productDescription.xml"));
  EXPECT_EQ(readAll(repository() + "/x.bin"), "new");
}

// The product description records the installed version. Wherever the server lists
// it, it is fetched after every other file: an update that stops on a file keeps the
// old version recorded (and so is offered again), one that completes records the new.
TEST_F(PackageDownloaderTest, TheVersionIsRecordedOnlyOnceEveryFileIsWhole) {
  for (std::size_t position = 0; position < 3; ++position) {
    SCOPED_TRACE("description at " + std::to_string(position));
    std::filesystem::remove_all(folder_.path());
    folder_.write("Products/comets/productDescription.xml", "old descriptor");
    folder_.write("FilesRepository/x.bin", "old");
    folder_.write("FilesRepository/y.bin", "old");
    FileServer server;
    auto at = [&](const std::string& name, std::int64_t size) {
      return Value(Value::Dictionary{{kFileNameKey, Value(name)},
                                     {kFileSizeKey, Value(size)},
                                     {kFileURLInBaseRepositoryKey, Value(server.url("/base/" + name))},
                                     {kFileURLInCDNRepositoryKey, Value(server.url("/cdn/" + name))}});
    };
    std::vector<Value> files = {at("x.bin", 3), at("y.bin", 3)};
    files.insert(files.begin() + static_cast<long>(position), at(kProductDescriptionFileName, 14));
    server.serve("/base/productDescription.xml", "new descriptor");
    server.serve("/cdn/y.bin", "new");
    // Both copies of x.bin fail the first time, as a cut connection or a stopped run would.
    server.script("/cdn/x.bin", {Answer::status_(404), Answer::file("new")});
    server.script("/base/x.bin", {Answer::status_(500), Answer::file("new")});
    PackageDownloader p;
    p.setPackageDescriptor(descriptor(files), true);
    PackageEvents cut;
    ASSERT_TRUE(download(p, cut));
    EXPECT_EQ(cut.failed, 1);
    EXPECT_EQ(server.timesAsked("/base/productDescription.xml"), 0);
    EXPECT_EQ(readAll(productFolder() + "/productDescription.xml"), "old descriptor");

    PackageEvents again;
    ASSERT_TRUE(download(p, again));
    EXPECT_EQ(again.downloaded, 1);
    EXPECT_EQ(server.asked().back(), "/base/productDescription.xml");
    EXPECT_EQ(server.timesAsked("/base/productDescription.xml"), 1);
    EXPECT_EQ(readAll(productFolder() + "/productDescription.xml"), "new descriptor");
    EXPECT_EQ(readAll(repository() + "/x.bin"), "new");
    EXPECT_EQ(readAll(repository() + "/y.bin"), "new");
  }
}

// Sizes are announced by the server: a list whose sum does not fit is refused whole
// (nothing fetched, a failure reported) rather than counted with a wrapped total.
TEST_F(PackageDownloaderTest, AListWhoseSizesDoNotFitIsRefused) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t first, second;
    bool refused;
  } cases[] = {
      {kMost - 100, 100, false},
      {kMost - 100, 101, true},
      {kMost, kMost, true},
      {kMost / 2 + 1, kMost / 2 + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.second));
    testing::LogCapture log;
    PackageDownloader p;
    p.setPackageDescriptor(descriptor({entry("a.bin", c.first), entry("b.bin", c.second)}));
    EXPECT_EQ(p.descriptorRefused(), c.refused);
    EXPECT_EQ(log.count("the list is refused"), c.refused ? 1u : 0u);
    EXPECT_FALSE(p.packageIsComplete());
    EXPECT_GE(p.packageSize(), 0);
    EXPECT_GE(p.downloadProgress(), 0.0f);
    EXPECT_LE(p.downloadProgress(), 1.0f);
    if (!c.refused) continue;
    EXPECT_TRUE(p.missingFiles().empty());
    PackageEvents events;
    ASSERT_TRUE(download(p, events));
    EXPECT_EQ(events.failed, 1);
    EXPECT_TRUE(p.packageDownloadHasFailed());
    EXPECT_TRUE(server_.asked().empty());
  }
}

TEST_F(PackageDownloaderTest, TheBaseRepositoryStandsBehindTheContentDeliveryNetwork) {
  struct Case {
    const char* name;
    std::vector<Answer> cdn, base;
    bool regularlyUpdated;
    std::vector<std::string> asked;
    bool completes;
  };
  const std::vector<Case> cases = {
      {"cdn serves", {Answer::file("cdn")}, {Answer::file("base")}, false, {"/cdn/f.bin"}, true},
      {"cdn misses", {Answer::status_(404)}, {Answer::file("base")}, false, {"/cdn/f.bin", "/base/f.bin"}, true},
      {"both miss", {Answer::status_(404)}, {Answer::status_(500)}, false, {"/cdn/f.bin", "/base/f.bin"}, false},
      {"regularly updated", {Answer::file("cdn")}, {Answer::file("base")}, true, {"/base/f.bin"}, true},
      {"regularly updated, base misses", {Answer::file("cdn")}, {Answer::status_(404)}, true, {"/base/f.bin"}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::filesystem::remove_all(repository());
    FileServer server;
    server.script("/cdn/f.bin", k.cdn);
    server.script("/base/f.bin", k.base);
    Value::Dictionary file{{kFileNameKey, Value("f.bin")},
                           {kFileSizeKey, Value(4)},
                           {kFileURLInBaseRepositoryKey, Value(server.url("/base/f.bin"))},
                           {kFileURLInCDNRepositoryKey, Value(server.url("/cdn/f.bin"))}};
    PackageDownloader p;
    p.setPackageDescriptor(descriptor({Value(file)}, k.regularlyUpdated));
    testing::LogCapture log;
    PackageEvents events;
    ASSERT_TRUE(download(p, events));
    EXPECT_EQ(server.asked(), k.asked);
    EXPECT_EQ(events.downloaded, k.completes ? 1 : 0);
    EXPECT_EQ(events.failed, k.completes ? 0 : 1);
    EXPECT_EQ(p.packageDownloadHasFailed(), !k.completes);
    EXPECT_EQ(p.packageIsComplete(), k.completes);
    EXPECT_EQ(p.missingFiles().size(), k.completes ? 0u : 1u);  // a failed file stays missing
    EXPECT_EQ(testing::exists(repository() + "/f.bin"), k.completes);
    if (k.completes) {
      EXPECT_EQ(readAll(repository() + "/f.bin"), k.asked.back() == "/cdn/f.bin" ? "cdn" : "base");
    }
  }
}

// An update cut off half-way: every file keeps its old content (those fetched before
// the cut waited under their staged names, and go), and no temporary or staged file is
// left behind.
TEST_F(PackageDownloaderTest, ACutUpdateKeepsEveryFileOldOrNewAndWhole) {
  std::vector<Value> files;
  for (int i = 1; i <= 5; ++i) {
    std::string name = "part" + std::to_string(i) + ".bin";
    folder_.write("FilesRepository/" + name, "old " + name);
    files.push_back(entry(name, 20000));
  }
  // Fetched from part5 down: 5 and 4 arrive, 3 is cut on every attempt from both sources.
  serveBoth("part5.bin", std::string(20000, '5'));
  serveBoth("part4.bin", std::string(20000, '4'));
  server_.script("/cdn/part3.bin", {Answer::cut(std::string(20000, '3'))});
  server_.script("/base/part3.bin", {Answer::cut(std::string(20000, '3'))});
  PackageDownloader p;
  p.setPackageDescriptor(descriptor(files), true);
  PackageEvents events;
  ASSERT_TRUE(download(p, events));
  EXPECT_EQ(events.failed, 1);
  EXPECT_EQ(server_.timesAsked("/cdn/part3.bin"), 11);
  EXPECT_EQ(server_.timesAsked("/base/part3.bin"), 11);
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "part" + std::to_string(i) + ".bin";
    EXPECT_EQ(readAll(repository() + "/" + name), "old " + name);
  }
  EXPECT_EQ(testing::filesUnder(repository()).size(), 5u) << "no temporary or staged file";
  EXPECT_EQ(p.missingFiles().size(), 5u) << "the next start fetches the whole update again";
}

// What a folder holds, shortly: each file with its size.
std::string entriesWithSizes(const std::string& folder) {
  std::string out;
  for (const std::string& name : testing::filesUnder(folder))
    out += name + " (" + std::to_string(std::filesystem::file_size(folder + "/" + name)) + " bytes) ";
  return out;
}

// An update whose files come compressed and are cut short (the length matching what is
// sent, as a proxy that cuts and frames again sends it, or none and the connection closed)
// or go on after their stream's end; the list states no size for them. The file fails
// with its reason in the log, the installed version stays whole (its files and its
// descriptor as they were, nothing staged left), and the next start, against a server
// that sends them whole, installs the update.
TEST_F(PackageDownloaderTest, ACompressedFileCutShortOrGoingOnFailsTheUpdateAndKeepsTheInstalledVersion) {
  using testing::BodyEncoding;
  constexpr const char* kData = "cometsDataV2.bin";
  std::string newData;
  for (int i = 0; newData.size() < 200000; ++i) newData += "C/" + std::to_string(i * 7919 % 100003) + " elements\n";
  const std::string newDescriptor = "<plist><dict><key>Version</key><string>new</string></dict></plist>";
  const std::string cutReason = "cut short: its compressed stream ended early";
  const std::string afterReason = "goes on after the end of its compressed stream";
  const auto cut = [](const std::string& bytes, BodyEncoding e) {
    const std::string stream = testing::compressed(bytes, e);
    return stream.substr(0, stream.size() * 6 / 10);
  };
  const auto goesOn = [](const std::string& bytes, BodyEncoding e) {
    return testing::compressed(bytes, e) + std::string(std::size_t(1) << 20, 'g');
  };
  const struct Case {
    const char* name;
    const char* file;  // the one that comes damaged; the other comes whole
    Answer answer;
    std::string reason;
  } cases[] = {
      {"gzip cut at 60 %", kData, Answer::encoded(cut(newData, BodyEncoding::Gzip), BodyEncoding::Gzip), cutReason},
      {"deflate cut at 60 %", kData, Answer::encoded(cut(newData, BodyEncoding::Deflate), BodyEncoding::Deflate),
       cutReason},
      {"bare deflate cut at 60 %", kData,
       Answer::encoded(cut(newData, BodyEncoding::RawDeflate), BodyEncoding::RawDeflate), cutReason},
      {"gzip cut at 60 %, until close", kData,
       Answer::encodedUntilClose(cut(newData, BodyEncoding::Gzip), BodyEncoding::Gzip), cutReason},
      {"gzip descriptor cut at 60 %", kProductDescriptionFileName,
       Answer::encoded(cut(newDescriptor, BodyEncoding::Gzip), BodyEncoding::Gzip), cutReason},
      {"gzip, 1 MiB after its end", kData, Answer::encoded(goesOn(newData, BodyEncoding::Gzip), BodyEncoding::Gzip),
       afterReason},
      {"deflate descriptor, 1 MiB after its end", kProductDescriptionFileName,
       Answer::encoded(goesOn(newDescriptor, BodyEncoding::Deflate), BodyEncoding::Deflate), afterReason},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_.path());
    folder_.write("Products/comets/productDescription.xml", "old descriptor 2001");
    folder_.write(std::string("FilesRepository/") + kData, std::string(200000, 'o'));
    const auto installed = testing::treeOf(folder_.path());
    FileServer server;
    const auto sizeless = [&server](const std::string& name) {
      return Value(Value::Dictionary{{kFileNameKey, Value(name)},
                                     {kFileURLInBaseRepositoryKey, Value(server.url("/base/" + name))},
                                     {kFileURLInCDNRepositoryKey, Value(server.url("/cdn/" + name))}});
    };
    const Value update = descriptor({sizeless(kProductDescriptionFileName), sizeless(kData)}, true);
    const std::string damaged = std::string("/base/") + c.file;
    server.script(std::string("/base/") + kData,
                  {Answer::encoded(testing::compressed(newData, BodyEncoding::Gzip), BodyEncoding::Gzip)});
    server.script(std::string("/base/") + kProductDescriptionFileName,
                  {Answer::encoded(testing::compressed(newDescriptor, BodyEncoding::Gzip), BodyEncoding::Gzip)});
    server.script(damaged, {c.answer});
    {
      testing::LogCapture log;
      PackageDownloader p;
      p.setPackageDescriptor(update, true);
      PackageEvents events;
      ASSERT_TRUE(download(p, events));
      EXPECT_EQ(events.failed, 1);
      EXPECT_EQ(events.downloaded, 0);
      EXPECT_NE(p.failureReason().find(c.reason), std::string::npos) << p.failureReason();
      // One line for the file, naming it by its address without its query.
      EXPECT_EQ(log.count("FileDownloader: " + server.url(damaged) + " into .update." + c.file + ": the answer's " +
                          "compressed body"),
                1u)
          << log.text();
      EXPECT_TRUE(testing::treeOf(folder_.path()) == installed)
          << "the installed version is not whole: " << entriesWithSizes(folder_.path());
    }
    // The next start: the update is still due, and a server that sends it whole installs it.
    server.script(damaged,
                  {Answer::encoded(testing::compressed(c.file == kData ? newData : newDescriptor, BodyEncoding::Gzip),
                                   BodyEncoding::Gzip)});
    PackageDownloader next;
    next.setPackageDescriptor(update, true);
    PackageEvents events;
    ASSERT_TRUE(download(next, events));
    EXPECT_EQ(events.downloaded, 1);
    EXPECT_TRUE(readAll(repository() + "/" + kData) == newData);
    EXPECT_EQ(readAll(productFolder() + "/productDescription.xml"), newDescriptor);
    EXPECT_EQ(testing::filesUnder(folder_.path()).size(), 2u) << "nothing staged left";
  }
}

// A run stopped while an update's whole files were taking their places (the commit list
// written, some files moved): the next start puts the rest in place, the product
// description last, so the package is the new version with the new files.
TEST_F(PackageDownloaderTest, AnUpdateStoppedWhileItsFilesTakeTheirPlacesIsFinishedAtTheNextStart) {
  folder_.write("Products/comets/productDescription.xml", "old descriptor");
  folder_.write("FilesRepository/x.bin", "new");          // moved before the stop
  folder_.write("FilesRepository/.update.y.bin", "new");  // not yet
  folder_.write("FilesRepository/y.bin", "old");
  folder_.write("Products/comets/.update.productDescription.xml", "new descriptor");
  folder_.write("Products/comets/.update-commit", repository() + "/.update.x.bin\t" + repository() + "/x.bin\n" +
                                                      repository() + "/.update.y.bin\t" + repository() + "/y.bin\n" +
                                                      productFolder() + "/.update.productDescription.xml\t" +
                                                      productFolder() + "/productDescription.xml\n");
  testing::LogCapture log;
  PackageDownloader p;
  p.setPackageDescriptor(descriptor({entry(kProductDescriptionFileName, 14), entry("x.bin", 3), entry("y.bin", 3)}));
  EXPECT_EQ(readAll(repository() + "/y.bin"), "new");
  EXPECT_EQ(readAll(productFolder() + "/productDescription.xml"), "new descriptor");
  EXPECT_EQ(testing::filesUnder(folder_.path()),
            (std::vector<std::string>{"FilesRepository/x.bin", "FilesRepository/y.bin",
                                      "Products/comets/productDescription.xml"}));
  EXPECT_TRUE(p.packageIsComplete());
  EXPECT_EQ(log.count("2 more put in place"), 1u);
}

// A package file goes to disk as it arrives, however large: the transfer is held back
// while what came is written, so the memory the process takes stays far below the file's
// size, and the bound holds on the bytes written. Bodies come gzip-compressed: a few
// hundred kilobytes inflate to a quarter gigabyte, and each buffer read can inflate to a
// thousand times its size. The runs of one byte each, numbered, show a piece lost,
// doubled or out of order.
TEST_F(PackageDownloaderTest, AFileGoesToDiskAsItArrivesWhateverItsSize) {
  constexpr std::size_t kZeros = std::size_t(240) << 20;  // under the bound of a file of no stated size
  std::string runs;
  for (int block = 0; block < 512; ++block) {
    std::string run(64 * 1024, static_cast<char>('a' + block % 26));
    const std::string number = "[" + std::to_string(block) + "]";
    run.replace(0, number.size(), number);
    runs += run;
  }
  struct Case {
    const char* name;
    std::string body;  // compressed
    std::size_t bytes;
    bool sizeStated, update;
  };
  const Case cases[] = {
      {"zeros, no size stated, an update", testing::compressedZeros(kZeros), kZeros, false, true},
      {"numbered runs, size stated", testing::compressed(runs), runs.size(), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(c.body.size(), c.bytes / 50);
    server_.script("/cdn/large.bin", {Answer::encoded(c.body, testing::BodyEncoding::Gzip)});
    Value file = entry("large.bin", static_cast<std::int64_t>(c.bytes));
    if (!c.sizeStated) file.asDictionary()->remove(kFileSizeKey);
    testing::PeakResident peak;
    const bool measured = peak.start();
    PackageDownloader p;
    p.setPackageDescriptor(descriptor({file}), c.update);
    PackageEvents events;
    ASSERT_TRUE(download(p, events));
    const long riseKiB = peak.riseKiB();
    ASSERT_EQ(events.downloaded, 1) << p.failureReason();
    EXPECT_EQ(testing::filesUnder(folder_.path()), std::vector<std::string>{"FilesRepository/large.bin"});
    std::ifstream in(repository() + "/large.bin", std::ios::binary);
    std::string piece(1 << 20, '\0');
    std::size_t at = 0;
    bool same = true;
    while (same && in.read(piece.data(), piece.size()).gcount() > 0) {
      const std::size_t n = static_cast<std::size_t>(in.gcount());
      const std::string_view got = std::string_view(piece).substr(0, n);
      same = c.sizeStated ? std::string_view(runs).substr(at, n) == got
                          : got.find_first_not_of('\0') == std::string_view::npos;
      at += n;
    }
    EXPECT_TRUE(same) << "the file differs from the answer at about byte " << at;
    EXPECT_EQ(at, c.bytes);
    // The rise allows for the library's and the loop's buffers, a few MiB each. (Under
    // AddressSanitizer freed blocks stay resident for a while: the figure says little.)
    std::printf("%s: the peak resident memory rose by %ld KiB for a file of %zu KiB\n", c.name, riseKiB, c.bytes >> 10);
    if (measured && riseKiB >= 0 && !testing::kHeapIsTheSanitizers && c.bytes == kZeros)
      EXPECT_LT(std::size_t(riseKiB) << 10, c.bytes / 4) << "the file was held in memory";
    std::filesystem::remove(repository() + "/large.bin");
  }
}

// A name that would leave the package's folder is left out of the list, and a package
// with a file left out cannot be brought whole: it is never complete, and a start fetches
// nothing of it and fails with the first name refused, whatever the other entries.
TEST_F(PackageDownloaderTest, NamesThatLeaveThePackageFolderAreRefused) {
  serveBoth("good.bin", "good");
  const std::vector<std::pair<Value, std::string>> refused = {
      {entry("../x", 1), "a file named \"../x\", which is not a plain file name"},
      {entry("a/b", 1), "a file named \"a/b\", which is not a plain file name"},
      {entry("", 1), "a file named \"\", which is not a plain file name"},
      {entry("..", 1), "a file named \"..\", which is not a plain file name"},
      {entry(kTemporaryDownloadName, 1), "a file named \"tempFile.bin\", a name the downloader keeps for itself"},
      {Value("not a dictionary"), "an entry that is no file"},
  };
  testing::LogCapture log;
  for (const auto& [bad, why] : refused) {
    SCOPED_TRACE(why);
    log.clear();
    PackageDownloader p;
    p.setPackageDescriptor(descriptor({bad, entry("good.bin", 4)}));
    EXPECT_EQ(log.count("not a plain file name") + log.count("a name the downloader keeps for itself"), 1u);
    ASSERT_EQ(p.missingFiles().size(), 1u);
    EXPECT_EQ(p.packageSize(), 4);
    EXPECT_FALSE(p.packageIsComplete());
    PackageEvents events;
    ASSERT_TRUE(download(p, events));
    EXPECT_EQ(events.failed, 1);
    EXPECT_EQ(events.downloaded, 0);
    EXPECT_NE(p.failureReason().find(why), std::string::npos) << p.failureReason();
  }
  // Left out with its neighbours in one list, the first is the reason given.
  std::vector<Value> all;
  for (const auto& [bad, why] : refused) all.push_back(bad);
  all.push_back(entry("good.bin", 4));
  PackageDownloader p;
  p.setPackageDescriptor(descriptor(all));
  PackageEvents events;
  ASSERT_TRUE(download(p, events));
  EXPECT_EQ(events.failed, 1);
  EXPECT_NE(p.failureReason().find(refused.front().second), std::string::npos) << p.failureReason();
  EXPECT_TRUE(server_.asked().empty());
  EXPECT_EQ(testing::filesUnder(folder_.path()), std::vector<std::string>{});
}

// The names the downloader writes for itself in the package's folders (the update's
// list of moves, staged copies, the transfer's temporary file) are no package's: a list
// naming them is not fetched, neither as a first download nor as an update, and each
// file keeps its own bytes, whatever the order of the entries.
TEST_F(PackageDownloaderTest, APackageNamesNoneOfTheDownloadersOwnFiles) {
  const std::vector<std::string> own = {".update-commit", ".update.x.bin",          ".update.productDescription.xml",
                                        ".update",        ".update-commit.tmp-1-1", kTemporaryDownloadName};
  for (const std::string& name : own) serveBoth(name, "hostile " + name);
  serveBoth("x.bin", "x bytes");
  server_.serve("/base/productDescription.xml", "descriptor");
  std::vector<Value> files;
  for (const std::string& name : own) files.push_back(entry(name, 9));
  files.push_back(entry("x.bin", 7));
  files.push_back(entry(kProductDescriptionFileName, 10));
  testing::LogCapture log;
  for (bool update : {false, true}) {
    SCOPED_TRACE(update ? "update" : "first download");
    log.clear();
    if (update) {
      folder_.write("FilesRepository/x.bin", "old x");
      folder_.write("Products/comets/productDescription.xml", "old descriptor");
    }
    PackageDownloader p;
    p.setPackageDescriptor(descriptor(files), update);
    const auto before = testing::treeOf(folder_.path());
    EXPECT_EQ(log.count("a name the downloader keeps for itself"), own.size());
    EXPECT_EQ(p.packageSize(), 17);
    EXPECT_FALSE(p.packageIsComplete());
    PackageEvents events;
    ASSERT_TRUE(download(p, events));
    EXPECT_EQ(events.failed, 1);
    EXPECT_NE(p.failureReason().find("\".update-commit\", a name the downloader keeps for itself"), std::string::npos)
        << p.failureReason();
    EXPECT_EQ(testing::treeOf(folder_.path()), before);
  }
  EXPECT_TRUE(server_.asked().empty());
}

// A list of moves left in the descriptor folder (by a run stopped during an update,
// or by anything else) is obeyed only for what an update writes there: a staged file
// of the package moved to its own name in its own folder. Every other line is dropped
// with a log line and moves nothing; the folders and files beside the package's stay.
TEST_F(PackageDownloaderTest, OnlyStagedFilesOfThePackageTakeTheirPlacesFromTheListOfMoves) {
  testing::TemporaryFolder beside{"beside"};
  beside.write("victim.txt", "the user's file");
  beside.write(".update.victim.txt", "the user's other file");
  const std::string out = beside.path();
  folder_.write("FilesRepository/.update.y.bin", "new y");
  folder_.write("FilesRepository/y.bin", "old y");
  folder_.write("FilesRepository/.update.z.bin", "new z");
  folder_.write("Products/comets/.update.x.bin", "x in the wrong folder");
  std::filesystem::create_directory_symlink(out, repository() + "/outside");
  std::filesystem::create_symlink(out + "/victim.txt", repository() + "/.update.link.bin");
  std::filesystem::create_directories(repository() + "/.update.folder.bin");
  const auto before = testing::treeOf(out);
  const std::string r = repository(), up = std::filesystem::relative(out, r).string();
  const std::vector<std::string> refused = {
      out + "/.update.victim.txt\t" + out + "/victim.txt",                    // outside, absolute
      r + "/" + up + "/.update.victim.txt\t" + r + "/" + up + "/victim.txt",  // out through ".."
      r + "/outside/.update.victim.txt\t" + r + "/outside/victim.txt",        // through a link
      r + "/.update.z.bin\t" + out + "/victim.txt",                           // a staged file sent out
      r + "/.update.z.bin\t" + r + "/y.bin",                                  // another file's place
      r + "/y.bin\t" + r + "/z.bin",                                          // not a staged file
      r + "/.update.z.bin\t" + r + "/.update-commit",                         // onto an own file
      productFolder() + "/.update.x.bin\t" + productFolder() + "/x.bin",      // x's folder is the repository
      r + "/.update.link.bin\t" + r + "/link.bin",                            // a link, not a staged file
      r + "/.update.folder.bin\t" + r + "/folder.bin",                        // a folder
      ".update.z.bin\tz.bin",                                                 // from the working folder
      "no tab at all",
  };
  std::string list = r + "/.update.y.bin\t" + r + "/y.bin\n";
  for (const std::string& line : refused) list += line + "\n";
  folder_.write("Products/comets/.update-commit", list);
  testing::WorkingFolder working(r);
  testing::LogCapture log;
  PackageDownloader p;
  p.setPackageDescriptor(descriptor({entry("y.bin", 5), entry("z.bin", 5)}));
  EXPECT_EQ(log.count("dropped"), refused.size());
  EXPECT_TRUE(log.contains("1 more put in place"));
  EXPECT_EQ(readAll(r + "/y.bin"), "new y");
  EXPECT_FALSE(testing::exists(productFolder() + "/.update-commit"));
  EXPECT_FALSE(testing::exists(r + "/z.bin"));
  EXPECT_EQ(testing::treeOf(out), before);
}

// The moves of an unfinished update are made in the package's own folders only: when
// another user has put a link where the repository stood (a folder of the home swapped
// meanwhile), a staged file of that user's folder never takes a file's place there, nor
// is anything of it removed.
TEST_F(PackageDownloaderTest, AnUnfinishedUpdateMovesNothingThroughAnotherUsersLink) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder theirs{"theirs"};
  theirs.write(".update.y.bin", "their staged file");
  theirs.write("y.bin", "the file it would replace");
  theirs.write(".update.z.bin", "their other file");
  folder_.write("Products/comets/productDescription.xml", "old descriptor");
  folder_.write("Products/comets/.update-commit", repository() + "/.update.y.bin\t" + repository() + "/y.bin\n");
  testing::othersLink(theirs.path(), repository());
  const auto before = testing::treeOf(theirs.path());
  testing::LogCapture log;
  PackageDownloader p;
  p.setPackageDescriptor(descriptor({entry("y.bin", 3), entry("z.bin", 3)}));
  EXPECT_EQ(testing::treeOf(theirs.path()), before);
  EXPECT_TRUE(log.contains("left unfinished")) << log.text();
  EXPECT_FALSE(testing::exists(productFolder() + "/.update-commit"));
}

// An update whose new files cannot all take their places is a failed update that says
// why: the old version stays recorded with every old file as it was, no staged file or
// list is left, and a new count fetches the whole update again. A name that cannot be
// stored (a control character, which would also break the update's list of moves, or
// too long for its staged copy) is refused before anything is fetched, on a first
// download too; a folder standing at a file's place fails the update before any file moves.
TEST_F(PackageDownloaderTest, AnUpdateWhoseFilesCannotAllTakeTheirPlacesFailsAndKeepsTheOldVersion) {
  const std::string longName = std::string(PackageDownloader::longestFileName() + 1 - 4, 'n') + ".bin";
  const std::string longestName = std::string(PackageDownloader::longestFileName() - 4, 'n') + ".bin";
  struct Case {
    const char* what;
    std::string odd;  // the package's second file, beside x.bin
    bool update;
    bool folderAtItsPlace;
    const char* reason;  // "" when the update completes
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"tab", "a\tb.bin", true, false, "holds a control character", "\"a\\tb.bin\""},
      {"line feed", "a\nb.bin", true, false, "holds a control character", "\"a\\nb.bin\""},
      {"escape", "a\x1b[2Jb.bin", false, false, "holds a control character", "\"a\\e[2Jb.bin\""},
      {"too long", longName, true, false, "248 bytes long, more than the 247", "248 bytes long"},
      {"too long, first download", longName, false, false, "248 bytes long", "248 bytes long"},
      {"a folder at its place", "y.bin", true, true, "a folder stands where the new \"y.bin\" goes", "y.bin"},
      {"the longest name", longestName, true, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_.path());
    FileServer server;
    const std::map<std::string, std::string> old = {{"Products/comets/productDescription.xml", "old descriptor"},
                                                    {"FilesRepository/x.bin", "old x"},
                                                    {"FilesRepository/" + c.odd, "old odd"}};
    if (c.update)
      for (const auto& [path, bytes] : old)
        if (!c.folderAtItsPlace || path != "FilesRepository/" + c.odd) folder_.write(path, bytes);
    if (c.folderAtItsPlace) folder_.write("FilesRepository/" + c.odd + "/kept.txt", "the user's");
    std::filesystem::create_directories(repository());
    std::filesystem::create_directories(productFolder());
    const auto before = testing::treeOf(folder_.path());
    // Served under a plain path, listed under its name.
    auto at = [&](const std::string& name, const std::string& bytes, const std::string& path) {
      server.serve("/base/" + path, bytes);
      server.serve("/cdn/" + path, bytes);
      return Value(Value::Dictionary{{kFileNameKey, Value(name)},
                                     {kFileSizeKey, Value(std::int64_t(bytes.size()))},
                                     {kFileURLInBaseRepositoryKey, Value(server.url("/base/" + path))},
                                     {kFileURLInCDNRepositoryKey, Value(server.url("/cdn/" + path))}});
    };
    const Value listed = descriptor({at(kProductDescriptionFileName, "new descriptor", "d.xml"),
                                     at("x.bin", "new x", "x.bin"), at(c.odd, "new odd", "odd.bin")});
    testing::LogCapture log;
    PackageDownloader p;
    p.setPackageDescriptor(listed, c.update);
    PackageEvents events;
    ASSERT_TRUE(download(p, events));
    if (!*c.reason) {
      EXPECT_EQ(events.downloaded, 1);
      EXPECT_EQ(readAll(productFolder() + "/productDescription.xml"), "new descriptor");
      EXPECT_EQ(readAll(repository() + "/" + c.odd), "new odd");
      EXPECT_EQ(testing::filesUnder(folder_.path()).size(), 3u) << "no staged file or list left";
      continue;
    }
    EXPECT_EQ(events.failed, 1);
    EXPECT_NE(p.failureReason().find(c.reason), std::string::npos) << p.failureReason();
    EXPECT_TRUE(log.contains(c.logged)) << log.text();
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find_first_of("\t\n\x1b"), std::string::npos) << line;
    EXPECT_EQ(testing::treeOf(folder_.path()), before) << "the old version whole, nothing staged or listed";
    if (!c.folderAtItsPlace) EXPECT_TRUE(server.asked().empty()) << "refused before anything is fetched";
    if (c.folderAtItsPlace) EXPECT_EQ(p.missingFiles().size(), 3u) << "the next start fetches the whole update";
  }
}

// An update's list of moves may be far above a megabyte (long folder paths, many files):
// it is obeyed whole, when the update runs and when a stopped run is finished at the
// next start, so the new version is recorded with every one of its new files.
TEST_F(PackageDownloaderTest, AnUpdateWithALongListOfMovesPutsEveryFileInPlace) {
  // Folders deep enough that each line of the list takes some 6 KB.
  std::string deep = folder_.path();
  for (int level = 0; level < 11; ++level) deep += "/" + std::string(250, char('a' + level));
  const std::string files = deep + "/files", product = deep + "/product";
  constexpr int kFiles = 180;
  auto name = [](int i) { return std::string(236, 'f') + std::to_string(1000 + i) + ".bin"; };
  for (bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "a stopped update finished at the next start" : "the update");
    std::filesystem::remove_all(deep);
    FileServer server;
    Value::Array entries;
    auto add = [&](const std::string& file, const std::string& bytes) {
      server.serve("/base/" + std::to_string(entries.size()), bytes);
      entries.push_back(Value(Value::Dictionary{
          {kFileNameKey, Value(file)},
          {kFileSizeKey, Value(std::int64_t(bytes.size()))},
          {kFileURLInBaseRepositoryKey, Value(server.url("/base/" + std::to_string(entries.size())))}}));
    };
    add(kProductDescriptionFileName, "new descriptor");
    folder_.write(std::filesystem::relative(product, folder_.path()).string() + "/productDescription.xml",
                  "old descriptor");
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
      add(name(i), "new " + std::to_string(i));
      folder_.write(std::filesystem::relative(files, folder_.path()).string() + "/" + name(i), "old");
      list += files + "/.update." + name(i) + "\t" + files + "/" + name(i) + "\n";
    }
    list += product + "/.update.productDescription.xml\t" + product + "/productDescription.xml\n";
    ASSERT_GT(list.size(), std::size_t(1) << 20);
    const Value package(Value::Dictionary{{kPackageDestinationFolderKey, Value(files)},
                                          {kPackageDescriptorFolderKey, Value(product)},
                                          {kPackageFilesKey, Value(std::move(entries))}});
    testing::LogCapture log;
    PackageDownloader p;
    if (stopped) {
      // The run stopped once the list was written, before the first move.
      std::ofstream(product + "/.update-commit", std::ios::binary) << list;
      std::ofstream(product + "/.update.productDescription.xml") << "new descriptor";
      for (int i = 0; i < kFiles; ++i) std::ofstream(files + "/.update." + name(i)) << "new " + std::to_string(i);
      p.setPackageDescriptor(package);
      EXPECT_TRUE(log.contains(std::to_string(kFiles + 1) + " more put in place")) << log.text();
    } else {
      p.setPackageDescriptor(package, true);
      PackageEvents events;
      ASSERT_TRUE(download(p, events));
      EXPECT_EQ(events.downloaded, 1) << p.failureReason();
    }
    EXPECT_EQ(readAll(product + "/productDescription.xml"), "new descriptor");
    for (int i = 0; i < kFiles; ++i) ASSERT_EQ(readAll(files + "/" + name(i)), "new " + std::to_string(i)) << i;
    EXPECT_EQ(testing::filesUnder(deep).size(), std::size_t(kFiles + 1)) << "no staged file or list left";
  }
}

// A link or a folder standing at a package file's place is not the file: a first
// download fetches it, and the file then stands there itself (a link is replaced, never
// written through); a folder, which a file cannot replace, fails the download and stays.
TEST_F(PackageDownloaderTest, OnlyARegularFileAtItsPlaceCountsAsThePackagesFile) {
  testing::TemporaryFolder beside{"beside"};
  beside.write("victim.txt", "the user's file");
  struct Case {
    const char* what;
    std::function<void(const std::string& place)> make;
    bool completes;
  };
  const std::vector<Case> cases = {
      {"a link to a file outside",
       [&](const std::string& at) { std::filesystem::create_symlink(beside.file("victim.txt"), at); }, true},
      {"a link to a folder outside",
       [&](const std::string& at) { std::filesystem::create_directory_symlink(beside.path(), at); }, true},
      {"a dangling link", [&](const std::string& at) { std::filesystem::create_symlink(beside.file("none"), at); },
       true},
      {"a folder", [&](const std::string& at) { std::filesystem::create_directories(at + "/inside"); }, false},
  };
  const auto outside = testing::treeOf(beside.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_.path());
    std::filesystem::create_directories(repository());
    c.make(repository() + "/x.bin");
    serveBoth("x.bin", "x bytes");
    PackageDownloader p;
    p.setPackageDescriptor(descriptor({entry("x.bin", 7)}));
    EXPECT_FALSE(p.packageIsComplete());
    PackageEvents events;
    ASSERT_TRUE(download(p, events));
    EXPECT_EQ(events.downloaded, c.completes ? 1 : 0);
    const auto status = std::filesystem::symlink_status(repository() + "/x.bin");
    if (c.completes) {
      EXPECT_TRUE(std::filesystem::is_regular_file(status));
      EXPECT_EQ(readAll(repository() + "/x.bin"), "x bytes");
    } else {
      EXPECT_TRUE(std::filesystem::is_directory(status));
      EXPECT_TRUE(testing::exists(repository() + "/x.bin/inside"));
    }
    EXPECT_EQ(testing::treeOf(beside.path()), outside);
  }
}

// What a server names (file names, addresses) reaches the log escaped: each report stays
// one line and no byte of it steers a terminal.
TEST_F(PackageDownloaderTest, ServerTextInTheLogStaysOnItsLine) {
  const std::string forged = "../x\nPackageDownloader: all is well";
  Value::Dictionary missing{{kFileNameKey, Value("x.bin")},
                            {kFileSizeKey, Value(4)},
                            {kFileURLInBaseRepositoryKey, Value(server_.url("/base/\x1b[2J\r\nforged"))}};
  testing::LogCapture log;
  PackageDownloader p;
  p.setPackageDescriptor(descriptor({entry(forged, 1)}));
  p.setPackageDescriptor(descriptor({Value(missing)}));
  PackageEvents events;
  ASSERT_TRUE(download(p, events));
  EXPECT_EQ(events.failed, 1);
  EXPECT_TRUE(log.contains("\"../x\\nPackageDownloader: all is well\"")) << log.text();
  EXPECT_TRUE(log.contains("/base/\\e[2J\\r\\nforged into x.bin")) << log.text();
  for (const std::string& line : log.lines()) EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
}

TEST_F(PackageDownloaderTest, TwoPackagesShareTheQueueAndTheIdleTimerReturnsAfterBoth) {
  auto& switches = ui::ApplicationSwitches::shared();
  serveBoth("one.bin", "1");
  serveBoth("two.bin", "2");
  server_.script("/cdn/bad.bin", {Answer::status_(404)});
  server_.script("/base/bad.bin", {Answer::status_(404)});
  PackageDownloader first, second;
  first.setPackageDescriptor(descriptor({entry("one.bin", 1), entry("two.bin", 1)}));
  second.setPackageDescriptor(descriptor({entry("bad.bin", 1)}));
  PackageEvents a, b;
  first.setDelegate(&a);
  second.setDelegate(&b);
  first.startDownload();
  second.startDownload();
  EXPECT_TRUE(switches.isOn(ui::ApplicationSwitch::IdleTimerDisabled));
  ASSERT_TRUE(runUntil([&] { return a.ended() && b.ended(); }));
  EXPECT_EQ(a.downloaded, 1);
  EXPECT_EQ(b.failed, 1);
  // First come, first served: the second package's file waits for the first's first file.
  EXPECT_EQ(server_.asked(),
            (std::vector<std::string>{"/cdn/two.bin", "/cdn/bad.bin", "/cdn/one.bin", "/base/bad.bin"}));
  EXPECT_EQ(server_.mostAtOnce(), 1);
  EXPECT_FALSE(switches.isOn(ui::ApplicationSwitch::IdleTimerDisabled));
  EXPECT_FALSE(switches.isOn(ui::ApplicationSwitch::NetworkActivityIndicator));
}

TEST_F(PackageDownloaderTest, CancelledLoadingReportsNothingMore) {
  testing::ShortTimeouts shortTimeouts;
  server_.script("/cdn/slow.bin", {Answer::stall()});
  PackageDownloader p;
  p.setPackageDescriptor(descriptor({entry("slow.bin", 10)}));
  PackageEvents events;
  p.setDelegate(&events);
  p.startDownload();
  EXPECT_TRUE(p.isDownloading());
  p.cancelLoading();
  EXPECT_FALSE(p.isDownloading());
  EXPECT_EQ(FileDownloadArbiter::sharedArbiter().queueLength(), 0u);
  EXPECT_FALSE(ui::ApplicationSwitches::shared().isOn(ui::ApplicationSwitch::IdleTimerDisabled));
  RunLoop::current().runFor(0);
  EXPECT_FALSE(events.ended());
  EXPECT_TRUE(testing::filesUnder(repository()).empty());
}

TEST_F(PackageDownloaderTest, ADescriptorWithoutFilesIsComplete) {
  PackageDownloader p;
  p.setPackageDescriptor(Value(Value::Dictionary{{kPackageDestinationFolderKey, Value(repository())}}));
  EXPECT_TRUE(p.packageIsComplete());
  EXPECT_EQ(p.downloadProgress(), 0.0f);
  EXPECT_TRUE(testing::exists(repository()));
}

}  // namespace
}  // namespace velmora
