// Outputs the user names (a screenshot): the process's own descriptors as a shell opened
// them, another process's descriptors as a shell's redirect opens them, waits for a
// reader that a quit gives up, folders shared with a group, and what a refusal says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "support/LogCapture.h"
#include "support/OtherUser.h"
#include "support/TemporaryFolder.h"

namespace velmora {
namespace {
namespace fs = std::filesystem;

// Writes bytes as the picture writer does, in stdio's pieces.
Status writeBytes(const std::string& path, const std::string& bytes) {
  return writeOutputFile(path, [&bytes](std::FILE* file) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return Status::failure("short write");
    return Status::success();
  });
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything readable from fd until want bytes came or it ends.
std::string readUpTo(int fd, std::size_t want) {
  std::string got;
  char buffer[65536];
  while (got.size() < want) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// A picture-sized payload, more than a pipe or a terminal holds: the writer has to wait
// for its reader.
std::string payload() {
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + i / 7);
  return bytes;
}

// What a shell hands the program as descriptor N (>>, >, |, a terminal, a socket), named
// in each of the ways that stand for it: the bytes go into that descriptor, what it
// stands for stays (a file keeps its inode and what it held before), and nothing is made
// beside it. Replacing the file at the end of /proc/self/fd/N emptied a log (>>), and a
// pipe's "pipe:[...]" was no file at all.
TEST(OutputFile, AProcessDescriptorIsWrittenIntoAsTheShellOpenedIt) {
  testing::TemporaryFolder folder("output-descriptors");
  const std::string bytes = payload();
  const std::string pid = std::to_string(::getpid());
  struct Opened {
    int fd = -1;    // what the program holds as N
    int peer = -1;  // the other end, read by a thread (-1: a file)
  };
  struct Case {
    const char* what;
    std::function<Opened()> open;
    std::string before;  // a file's bytes before the write, at the start of what it holds after
  };
  const std::string log = folder.write("log.txt", "earlier line\n");
  const std::string plain = folder.file("plain.txt");
  const Case cases[] = {
      {"a file opened to append (>>)",
       [&] {
         const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         ::lseek(fd, 0, SEEK_SET);  // appended whatever the position says
         return Opened{fd, -1};
       },
       "earlier line\n"},
      {"a file opened afresh (>) with a line written",
       [&] {
         const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
         EXPECT_EQ(::write(fd, "heading\n", 8), 8);
         return Opened{fd, -1};
       },
       "heading\n"},
      {"a pipe (|)",
       [] {
         int ends[2];
         EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
         return Opened{ends[1], ends[0]};
       },
       ""},
      {"a terminal",
       [] {
         int controller = -1, terminal = -1;
         EXPECT_EQ(::openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
         struct termios raw {};
         ::tcgetattr(terminal, &raw);
         ::cfmakeraw(&raw);  // the bytes as they are, no line ending turned into two
         ::tcsetattr(terminal, TCSANOW, &raw);
         return Opened{terminal, controller};
       },
       ""},
      {"a socket",
       [] {
         int ends[2];
         EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
         return Opened{ends[0], ends[1]};
       },
       ""},
  };
  for (const Case& c : cases) {
    for (const std::string& prefix : {std::string("/dev/fd/"), std::string("/proc/self/fd/"), "/proc/" + pid + "/fd/",
                                      "/proc/" + pid + "/task/" + pid + "/fd/"}) {
      SCOPED_TRACE(std::string(c.what) + " as " + prefix + "N");
      if (!c.before.empty()) {
        std::ofstream(log, std::ios::binary | std::ios::trunc) << "earlier line\n";
        fs::remove(plain);
      }
      const Opened opened = c.open();
      ASSERT_GE(opened.fd, 0);
      struct stat before {};
      ::fstat(opened.fd, &before);
      std::string received;
      std::thread reader;
      if (opened.peer >= 0) reader = std::thread([&] { received = readUpTo(opened.peer, bytes.size()); });
      Status written = writeBytes(prefix + std::to_string(opened.fd), bytes);
      ::close(opened.fd);  // the reader then finds the end of what came
      if (reader.joinable()) reader.join();
      EXPECT_TRUE(written) << written.error();
      if (opened.peer >= 0) {
        EXPECT_TRUE(received == bytes) << received.size() << " bytes came of " << bytes.size();
        ::close(opened.peer);
      } else {
        const std::string path = c.before == "earlier line\n" ? log : plain;
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
        EXPECT_TRUE(bytesOf(path) == c.before + bytes) << bytesOf(path).substr(0, 20);
      }
    }
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"log.txt", "plain.txt"}));

  // /dev/stdout is descriptor 1 as it stands: here a log the test appends to.
  const std::string out = folder.write("stdout.txt", "earlier line\n");
  std::fflush(stdout);
  const int kept = ::dup(1);
  const int appended = ::open(out.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(appended, 0);
  ::dup2(appended, 1);
  Status written = writeBytes("/dev/stdout", "the picture");
  ::dup2(kept, 1);
  ::close(kept);
  ::close(appended);
  EXPECT_TRUE(written) << written.error();
  EXPECT_EQ(bytesOf(out), "earlier line\nthe picture");

  // A descriptor that is not open, or open for reading only, takes nothing.
  const int readOnly = ::open(out.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_FALSE(writeBytes("/proc/self/fd/" + std::to_string(readOnly), "x"));
  ::close(readOnly);
  EXPECT_FALSE(writeBytes("/dev/fd/" + std::to_string(readOnly), "x"));
  EXPECT_EQ(bytesOf(out), "earlier line\nthe picture");
}

// Another process of the user's, `sh -c 'read go && echo later line'`, with its standard
// output given as a shell gives it (>>log, |); tell() has it write its line and end.
struct OtherProcess {
  pid_t pid = -1;
  int go = -1;  // the other end of its standard input

  explicit OtherProcess(int output) {
    int input[2];
    EXPECT_EQ(::pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    const char* argv[] = {"sh", "-c", "read go && echo later line", nullptr};
    EXPECT_EQ(::posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    go = input[1];
  }
  ~OtherProcess() { tell(); }
  std::string descriptor(const std::string& tail = "fd/1") const { return "/proc/" + std::to_string(pid) + "/" + tail; }
  void tell() {
    if (go < 0) return;
    EXPECT_EQ(::write(go, "go\n", 3), 3);
    ::close(go);
    go = -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }
};

// /proc/<pid>/fd/N of another of the user's processes (sleep 60 >>log &, then the
// screenshot named so) is what that descriptor holds, opened as a shell's redirect opens
// it. Its file is appended to, never replaced: the lines the process wrote before stay,
// and those it writes after land in the same file, after the picture (followed as a
// link, the file was replaced by a new one: its first line gone, and the process wrote
// on into the old one, nameless). Its pipe carries the picture to the pipe's reader (the
// link's "pipe:[...]" was taken for a file's name). What the descriptor holds that cannot
// take it is refused, saying why, and nothing is made anywhere.
TEST(OutputFile, AnotherProcessDescriptorIsWrittenIntoWhatItHolds) {
  testing::TemporaryFolder folder("output-other-process");
  const std::string bytes = payload();
  {
    SCOPED_TRACE("a file the process appends to");
    const std::string log = folder.write("log.txt", "earlier line\n");
    const int appended = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appended, 0);
    OtherProcess process(appended);
    ::close(appended);
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    Status written = writeBytes(process.descriptor(), bytes);
    process.tell();
    EXPECT_TRUE(written) << written.error();
    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    const std::string kept = bytesOf(log);
    EXPECT_TRUE(kept == "earlier line\n" + bytes + "later line\n")
        << kept.size() << " bytes, starting " << kept.substr(0, 16) << ", ending " << kept.substr(kept.size() - 12);
  }
  {
    SCOPED_TRACE("a pipe the test reads");
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    OtherProcess process(ends[1]);
    ::close(ends[1]);
    std::string received;
    std::thread reader([&] { received = readUpTo(ends[0], bytes.size() + 11); });
    Status written = writeBytes(process.descriptor(), bytes);
    process.tell();
    reader.join();
    ::close(ends[0]);
    EXPECT_TRUE(written) << written.error();
    EXPECT_TRUE(received == bytes + "later line\n") << received.size() << " bytes came: " << received.substr(0, 80);
  }
  struct Refused {
    const char* what;
    std::function<int()> output;  // the process's standard output
    std::string tail;             // of /proc/<pid>/
    const char* says;             // after the path
  };
  const auto socketEnd = [] {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    ::close(ends[1]);
    return ends[0];
  };
  const auto unreadPipe = [] {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    return ends[1];
  };
  const auto aFile = [&] { return ::open(folder.file("log.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC); };
  const Refused cases[] = {
      {"a socket", socketEnd, "fd/1", " is a socket, which only its own process writes into"},
      {"a pipe whose reader is gone", unreadPipe, "fd/1", ": Broken pipe"},
      {"a descriptor it does not have", aFile, "fd/7", ": No such file or directory"},
      {"its working folder", aFile, "cwd", " is a folder"},
  };
  const std::string logBefore = bytesOf(folder.file("log.txt"));
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    const int output = c.output();
    ASSERT_GE(output, 0);
    OtherProcess process(output);
    ::close(output);
    Status written = writeBytes(process.descriptor(c.tail), "the picture");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.error(), process.descriptor(c.tail) + c.says);
  }
  EXPECT_EQ(bytesOf(folder.file("log.txt")), logBefore + "later line\nlater line\n");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"log.txt"}));
}

// A pipe the program may not reopen (root's shell pipes a run of another user: the pipe
// is root's, 0600) is written through the description the shell handed it, which blocks.
// When nothing reads, the write waits until output waits stop, as a quit signal's handler
// stops them (here as the program's: SA_RESTART, which resumed the blocked write, so
// that only a second signal ended the process); then it ends, given up.
TEST(OutputFile, AWriteBlockedOnAPipeItCannotReopenEndsWhenOutputWaitsStop) {
  VELMORA_REQUIRE_ROOT();
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  const std::string given = "/dev/fd/" + std::to_string(ends[1]);
  testing::OtherUserChild child([&]() -> std::string {
    ::close(ends[0]);
    struct sigaction action {};
    action.sa_handler = [](int) { stopOutputWaits(); };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    const int reopened = ::open(("/proc/self/fd/" + std::to_string(ends[1])).c_str(), O_WRONLY | O_NONBLOCK);
    if (reopened >= 0) return "the pipe could be reopened: the case is not what it says";
    Status written = writeBytes(given, payload());
    if (written) return std::string("written, though nothing read");
    return written.error() == given + ": the program was asked to quit before anything read it" ? "" : written.error();
  });
  ::close(ends[1]);
  // Once the pipe is full, the child waits in its write.
  const int capacity = ::fcntl(ends[0], F_GETPIPE_SZ);
  int held = 0;
  for (int tries = 0; tries < 6000 && held < capacity; ++tries) {
    ASSERT_EQ(::ioctl(ends[0], FIONREAD, &held), 0);
    if (held < capacity) ::poll(nullptr, 0, 10);
  }
  EXPECT_EQ(held, capacity) << "the pipe never filled";
  ::kill(child.pid(), SIGTERM);
  EXPECT_EQ(child.finish(), "");
  ::close(ends[0]);
}

// A refused output says so of the file the user named, as a shell does ("shot.png:
// Permission denied"), never of the temporary file it is first written to beside it, nor
// of a descriptor's link text. As another user (root may write anywhere), who also may
// not reach root's process's descriptors.
TEST(OutputFile, ARefusalNamesTheFileTheUserNamed) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder folder("output-refused");
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  const std::string theirs = folder.file("theirs"), mine = folder.file("mine");
  fs::create_directories(theirs);
  ASSERT_EQ(::chmod(theirs.c_str(), 0755), 0);  // root's: another user's, for the child
  testing::othersFolder(mine, 0700);
  testing::othersFolder(mine + "/folder.png", 0700);
  testing::othersFile(mine + "/plain", "a file", 0600);
  struct Case {
    std::string path;
    std::string says;
    rlim_t mostBytes = RLIM_INFINITY;  // the largest file the process may write
  };
  const std::string rootsOutput = "/proc/" + std::to_string(::getpid()) + "/fd/1";
  const Case cases[] = {
      {theirs + "/shot.png", theirs + "/shot.png: Permission denied"},
      {mine + "/folder.png", mine + "/folder.png is a folder"},
      {mine + "/plain/shot.png", mine + "/plain is not a folder"},
      {mine + "/missing/shot.png", mine + "/missing: No such file or directory"},
      {mine + "/big.png", mine + "/big.png: File too large", 4},
      {rootsOutput, rootsOutput + ": Permission denied (a process of " + ownerDescription(0) + ")"},
  };
  const std::string failure = testing::OtherUserChild([&]() -> std::string {
                                std::signal(SIGXFSZ, SIG_IGN);  // a file too large fails its write instead
                                std::string out;
                                for (const Case& c : cases) {
                                  struct rlimit limit = {c.mostBytes, c.mostBytes};
                                  if (c.mostBytes != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &limit);
                                  Status written = writeBytes(c.path, "the picture");
                                  if (written)
                                    out += c.path + " written; ";
                                  else if (written.error() != c.says)
                                    out += "\"" + written.error() + "\", not \"" + c.says + "\"; ";
                                }
                                return out;
                              }).finish();
  EXPECT_EQ(failure, "");
  for (const std::string& where : {theirs, mine}) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, where == theirs ? std::vector<std::string>{} : (std::vector<std::string>{"folder.png", "plain"}))
        << where;
  }
}

// A named pipe no program reads, and a pipe nobody empties, keep an output waiting until
// output waits are stopped (a quit signal): it then ends unwritten, saying so, and what
// stands there stays. Allowed again, a reader takes the output.
TEST(OutputFile, AWaitForAReaderEndsWhenOutputWaitsStop) {
  struct AllowedAfter {
    ~AllowedAfter() { allowOutputWaits(); }
  } allowedAfter;
  testing::TemporaryFolder folder("output-waits");
  const std::string fifo = folder.file("shot.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    testing::LogCapture log;
    Status written = Status::success();
    std::thread writer([&] { written = writeBytes(fifo, "the picture"); });
    const bool waited = log.waitFor("waiting for a program to read it", 1, 60);
    stopOutputWaits();
    writer.join();
    EXPECT_TRUE(waited) << log.text();
    EXPECT_FALSE(written);
    EXPECT_NE(written.error().find("asked to quit"), std::string::npos) << written.error();
  }
  // Stopped, a pipe that is full gives up at once, and so does a named pipe.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  std::string filler(1 << 16, 'f');
  while (::write(ends[1], filler.data(), filler.size()) > 0) {}
  EXPECT_FALSE(writeBytes("/dev/fd/" + std::to_string(ends[1]), payload()));
  EXPECT_FALSE(writeBytes(fifo, "the picture"));
  ::close(ends[0]);
  ::close(ends[1]);
  allowOutputWaits();
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  Status written = writeBytes(fifo, "the picture");
  EXPECT_TRUE(written) << written.error();
  EXPECT_EQ(readUpTo(reader, 11), "the picture");
  ::close(reader);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// An output goes into any folder the user may write, as a redirect would: a colleague's
// folder of a group (set-group-ID, 2775), a folder of the user's shared with a group
// someone else is in, and folders below them. The file is new, of the user's umask (not
// the one that keeps the home private) and of the folder's group; over the user's own
// file it keeps that file's mode and group. Another user's link or file at the name is
// still refused, and what a link leads to stays as it was.
TEST(OutputFile, GoesIntoAnyFolderTheUserMayWriteWithTheUsersUmask) {
  VELMORA_REQUIRE_ROOT();
  testing::TemporaryFolder folder("output-team");
  const std::string colleagues = folder.file("colleagues");
  testing::othersFolder(colleagues, 02775);
  testing::othersFolder(colleagues + "/below", 02775);
  const std::string shared = folder.file("shared");
  fs::create_directories(shared);
  ASSERT_EQ(::chown(shared.c_str(), 0, testing::kOtherUser), 0);  // a group someone else is in
  ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
  const std::string thesis = folder.write("thesis.txt", "the user's thesis");
  const mode_t original = ::umask(022);
  ::umask(original);
  struct Case {
    std::string path;
    mode_t umask;
    std::function<void(const std::string&)> plant;  // what stood there before
    unsigned mode;                                  // of the file after; 0: refused
    gid_t group;
  } cases[] = {
      {colleagues + "/shot.png", 022, nullptr, 0644, testing::kOtherUser},
      {colleagues + "/below/shot.png", 077, nullptr, 0600, testing::kOtherUser},
      {shared + "/shot.png", 002, nullptr, 0664, testing::kOtherUser},
      {shared + "/older.png", 077,
       [](const std::string& path) {
         std::ofstream(path) << "an older shot";
         ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
         ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
       },
       0644, 0},
      {colleagues + "/theirs.png", 022, [](const std::string& path) { testing::othersFile(path, "theirs", 0664); }, 0,
       testing::kOtherUser},
      {colleagues + "/link.png", 022, [&](const std::string& path) { testing::othersLink(thesis, path); }, 0,
       testing::kOtherUser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.plant) c.plant(c.path);
    ::umask(c.umask);
    makeNewFilesPrivate();  // as the program starts: the user's umask found, 077 set
    Status written = writeBytes(c.path, "the picture");
    ::umask(original);
    EXPECT_EQ(bytesOf(thesis), "the user's thesis");
    if (c.mode == 0) {
      EXPECT_FALSE(written);
      EXPECT_EQ(testing::ownerOf(c.path), testing::kOtherUser);
      continue;
    }
    ASSERT_TRUE(written) << written.error();
    struct stat st {};
    ASSERT_EQ(::lstat(c.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(bytesOf(c.path), "the picture");
  }
  // Nothing of the program's own left beside them.
  for (const std::string& where : {colleagues, colleagues + "/below", shared})
    for (const auto& entry : fs::directory_iterator(where))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  // The process as it was: its own umask, which outputs then get.
  makeNewFilesPrivate();
  ::umask(original);
}

}  // namespace
}  // namespace velmora
