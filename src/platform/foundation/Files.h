#pragma once
// Whole-file reads, crash-safe whole-file writes, and the user's own files and folders.
//
// Contents
//   readFile              a whole file into a string, with a size limit (by path or open file)
//   OwnFolder             a folder checked to be the user's own, held open
//   locateOwnFile         the checked folder holding a file, and its name there
//   writeFileAtomically   temp file + fsync + rename in the user's own folder: a crash
//                         keeps the old or the new file
//   appendToOwnFile       appends to a file of the user's own folder
//   createOwnFile         a new empty file in the user's own folder, open for writing
//   removeOwnFile         deletes a file of the user's own folder
//   moveOwnEntry          renames an entry from one of the user's folders to another
//   removeOwnEntry        deletes an entry (never what a link leads to) of such a folder
//   listOwnFolder         the entries of the user's own folder, no link followed
//   listOwnFilesBelow     the user's files in a tree of the user's own folders
//   removeOwnTree         deletes an entry of the user's own folder and all below it
//   makeOwnTreePrivate    narrows a tree of the user's folders, sets aside what others put in
//   setAsideEntry         an entry renamed "<name> (another user's)" in place
//   withdrawFolder        a folder no helper here uses again in this run
//   createUniqueFile      a new file of a name nobody else chose, beside another
//   createFreshFile       a new file under a name the program keeps in its own folder
//   writeOutputFile       a file the user names for an output (a screenshot): written
//                         beside it, then put in its place; a device, a pipe or a
//                         descriptor of the process's (/dev/stdout) written into
//   noteGivenDescriptors  the descriptors a shell handed the program, the only ones outputs take
//   stopOutputWaits       an output's wait for its reader given up (a quit signal)
//   ownerDescription      "user nobody (uid 65534)", for messages
//   makeDirectories       mkdir -p, checked as OwnFolder::makePrivate
//   makeNewFilesPrivate   every file and folder the process makes, its owner's alone
//                         (outputs the user names excepted)
//   isPlainFileName       one path component that names a file inside its folder
//
// The user's own files. The home holds a password, and other users of the computer may
// have left links and folders in the way. A path is walked from "/" one folder at a time,
// each held open (openat with O_NOFOLLOW, fstat), so that what is checked is what is used
// even when something is swapped meanwhile:
//   - a folder on the way must be root's or the user's (its owner may rename what it
//     holds, and so swap the rest of the way), and not writable by others, nor by a
//     group anyone but the user (and root) is in, unless it is sticky (/tmp: nobody
//     moves another's entries there);
//   - a symbolic link is followed only when it is root's or the user's;
//   - the folder a file is written in is the user's own (its owner the effective user)
//     and writable by nobody else.
// A group is the user's alone when the group database lists no other member and no
// other user has it as primary group (the private group each user gets): write for it
// is no danger. What fails names the path and what is wrong with it ("... belongs to
// user nobody (uid 65534)", "... can be changed by other users: ... (run chmod g-w
// ...)", "... is a link another user made").
// Ownership and modes are checked, not access: root may write anywhere, which is no reason
// to write there.
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Result.h"

namespace velmora {

// The bytes of path; fails when it cannot be read or is larger than maxBytes.
Result<std::string> readFile(const std::string& path, std::size_t maxBytes = 256u << 20);
// The same from an open file (its remaining bytes); path names it in failures.
Result<std::string> readFile(int fd, const std::string& path, std::size_t maxBytes);

struct OwnFilePlace;
Result<OwnFilePlace> locateOwnFile(const std::string& path);  // below, with OwnFilePlace

class OwnFolder {
 public:
  // The folder at path, checked as above (it must exist).
  static Result<OwnFolder> open(const std::string& path);
  // The same, making the missing folders on the way (0700), then path itself is made
  // its owner's alone: 0700 and without access lists, narrowed when it was wider (then
  // narrowed() says so). Fails when it cannot be.
  static Result<OwnFolder> makePrivate(const std::string& path);

  OwnFolder(OwnFolder&& other) noexcept;
  OwnFolder& operator=(OwnFolder&& other) noexcept;
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;
  ~OwnFolder();

  int fd() const { return fd_; }  // open for reading (openat, fsync, fdopendir on a dup)
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  // True when makePrivate found it open wider than its owner's alone, and narrowed it.
  bool narrowed() const { return narrowed_; }

 private:
  OwnFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // make: missing folders made and the last narrowed; forOutput: no folder's owner or
  // mode is checked (an output goes where the user may write), only the links followed.
  static Result<OwnFolder> walk(const std::string& path, bool make, bool forOutput = false);
  friend Result<OwnFilePlace> locateOwnFile(const std::string& path);
  friend Status writeOutputFile(const std::string& path, const std::function<Status(std::FILE*)>& write);
  int fd_ = -1;
  std::string path_;
  bool narrowed_ = false;
};

// Where a file of the user's goes: the checked folder that holds it and its name there.
// A symbolic link at the end of path is followed (a relative target from the link's
// folder) when it is root's or the user's and its target's folders pass the checks. The
// file itself need not exist. Fails on a link of another user, a folder that fails the
// checks, a loop or a chain of more than 40 links.
struct OwnFilePlace {
  OwnFolder folder;
  std::string name;
  std::string path() const { return folder.file(name); }
};

struct WriteOptions {
  bool ownerOnly = false;  // exactly 0600 whatever the umask (a file holding a secret)
  bool durable = true;     // the file and the rename synced to disk before it returns
};

// Writes bytes to "<name>.tmp-<pid>-<n>" in the file's folder (locateOwnFile: through
// the user's own link, the target's), fsyncs it, renames it over the file and fsyncs the
// folder. Readers see the old content or the new, never a mix; a crash before the rename
// leaves the old file and a stale temp file. A link stays a link. The new file has 0644
// less the process's umask, or exactly 0600 with ownerOnly, replacing a wider one.
Status writeFileAtomically(const std::string& path, std::string_view bytes, WriteOptions options = {});

// Appends bytes to the user's own regular file at path, made (0600 less the umask) when
// missing; a file of another user there is refused, and so is one with another name
// besides (a hard link someone made to a file of the user's elsewhere).
Status appendToOwnFile(const std::string& path, std::string_view bytes);

// A new empty file at path, open for writing (0600 less the umask), whatever was there
// before removed first. The descriptor is the caller's to close.
Result<int> createOwnFile(const std::string& path);

// Deletes the file at path (through the user's own link, its target; the link stays).
// Success when there was none.
Status removeOwnFile(const std::string& path);

// Renames the entry at from (a file, or a link as a link: never what it leads to) to
// to, each in a folder checked as OwnFolder::open; what stood at to is replaced, as
// rename(2) does. Both folders must be on one file system.
Status moveOwnEntry(const std::string& from, const std::string& to);

// Deletes the entry at path (a file, or a link itself) from its folder, checked as
// OwnFolder::open; a folder there is left and fails. Success when there was none.
Status removeOwnEntry(const std::string& path);

// A new empty file in the folder open as folderFd, named "<stem>.tmp-<pid>-<random>"
// (the stem cut to fit a name's 255 bytes), made exclusively without following a link
// (mode less the umask): a name someone put in the way is passed over for another, never
// written through nor removed. Its descriptor (open for writing) and name are the caller's.
// A failure names the stem, the file the new one stands for ("shot.png: Permission denied").
struct UniqueFile {
  int fd = -1;
  std::string name;
};
Result<UniqueFile> createUniqueFile(int folderFd, std::string_view stem, mode_t mode = 0600);

// A new empty file `name` in the folder, open for writing (0600 less the umask), made
// exclusively without following a link: whatever entry stood under the name (a stale
// file, a link: the link itself, never what it leads to) is removed first; a folder there
// fails. For a name the program keeps for its own file in a folder of its own.
Result<int> createFreshFile(const OwnFolder& folder, const std::string& name);

// Writes a file the user names for an output (a screenshot), as a shell's redirect
// would, into any folder the user may write (a colleague's folder of a group the user
// is in, the user's own folder shared with a group): its folder is walked as above,
// following only root's and the user's links, and held open, but neither its owner nor
// its mode is checked. write() fills a new file of a unique name beside it
// (createUniqueFile: no link at that name followed, nothing there touched), which then
// takes the place of a missing file or of a regular file of the user's; a link of root's
// or the user's there, its target's place. The new file has the mode a redirect's new
// file has, 0666 less the user's umask (as found by makeNewFilesPrivate, else the
// process's), or the mode and group of the user's file it replaces, as a redirect keeps
// them. A character device or a named pipe of root's or the user's there is written into
// directly, never replaced; a named pipe no program reads yet is waited for. A folder, a
// disk, a socket, or another user's file or link there is refused, saying why; so is a
// file made at a missing name meanwhile. Nothing of a failed write is left. Not synced.
// Every failure names the file the user named (never the new file's temporary name).
// /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N and /proc/<pid>/fd/N
// of this process name its descriptor N, written into and never resolved to a path: a
// file opened to append (a shell's >>) at its end, a file at the descriptor's position
// (>), a pipe (|), a socket or a terminal straight. Another process's descriptor
// (/proc/<pid>/fd/N, a link of /proc) is opened as a shell's redirect opens it, never
// followed as a path: a file of the user's it holds is appended to (what that process
// wrote stays, and what it writes later lands in the same file), a pipe or a terminal
// written into (a pipe nothing reads any more fails the write, EPIPE); another user's
// process and a socket are refused, saying why. A reader that does not read (a pipe nobody empties, a terminal
// stopped) is waited for until stopOutputWaits, however the output was opened.
Status writeOutputFile(const std::string& path, const std::function<Status(std::FILE*)>& write);

// "user nobody (uid 65534)": the owner of a file, for messages.
std::string ownerDescription(uid_t uid);

// Creates path and its missing parents as OwnFolder::makePrivate does (0700, checked on
// the way, never through another user's link or in another user's folder); true when
// the user's own folder is there afterwards.
bool makeDirectories(const std::string& path);

// An entry of a folder as found there: a link is a link, never what it leads to.
struct FolderEntry {
  enum class Kind { File, Folder, Link, Other };
  std::string name;
  Kind kind = Kind::Other;
  uid_t owner = 0;
};
// The entries of the user's own folder at path (checked as OwnFolder::open), by name;
// fails when the folder fails the checks or cannot be read.
Result<std::vector<FolderEntry>> listOwnFolder(const std::string& path);

// The regular files of the user's own in the user's own folder at path and in the
// user's folders below it (no link followed, at most 64 folders deep), as paths from
// path ("a.jpg", "sub/b.jpg"), sorted; none when the folder fails the checks.
std::vector<std::string> listOwnFilesBelow(const std::string& path);

// Deletes the entry at path from its folder (checked as OwnFolder::open) and, when it
// is a folder of the user's, everything in it, no link followed: a link is removed, not
// what it leads to, and a folder of another user's found inside is left with what holds
// it (the failure names it). Success when there was nothing; at most 64 folders deep.
Status removeOwnTree(const std::string& path);

// What makeOwnTreePrivate did: the folders narrowed, and each entry another user made
// with the name it was set aside under.
struct TreeRepair {
  std::vector<std::string> narrowed;
  std::vector<std::pair<std::string, std::string>> setAside;  // path, where it now is
  std::vector<std::string> problems;                          // what could not be done
};
// Makes the user's folder at path private (OwnFolder::makePrivate), then every folder of
// the user's below it, however deep, no link followed: each is narrowed to its owner's
// alone before it is read, and each entry in it that another user made (a link, a file,
// a folder; root's are root's) is renamed "<name> (another user's)" in place, neither
// followed, read nor deleted, so that nothing the program makes, walks or prunes ever
// reaches it. Fails only when path itself fails the checks.
Result<TreeRepair> makeOwnTreePrivate(const std::string& path);
// The suffix of an entry set aside by makeOwnTreePrivate (a number may follow it).
inline constexpr const char* kSetAsideSuffix = " (another user's";
// Sets the entry name of the folder aside as makeOwnTreePrivate does another user's:
// renamed "<name> (another user's)" (or "... 2)" and on) in place, neither followed,
// read nor changed. Its new name, or why it could not be.
Result<std::string> setAsideEntry(const OwnFolder& folder, const std::string& name);

// From now on the helpers here refuse path and everything below it, naming the reason:
// a folder found unusable while in use (the home swapped for another user's link) is
// written into no more in this run, even when it looks usable again. Paths are compared
// as given, made absolute; clearWithdrawnFolders forgets them all (a home chosen anew).
void withdrawFolder(const std::string& path, const std::string& reason);
// What the refusal of a path in a withdrawn folder says, after the folder.
inline constexpr const char* kWithdrawnText = " is no longer used in this run: ";
void clearWithdrawnFolders();

// From here on every file and folder the process makes is its owner's alone (umask 077):
// the home holds a password, usage reports, favourites and downloads, nothing for the
// computer's other users. The program calls it first thing. The umask it finds is the
// user's, which the outputs the user names (writeOutputFile) still get.
void makeNewFilesPrivate();

// From here on writeOutputFile takes only the descriptors open now (those a shell handed
// the program: 0, 1, 2, or 3 of "3>file"), never one the process opens later for itself.
// The program calls it first thing.
void noteGivenDescriptors();

// Every wait of writeOutputFile for a reader (a named pipe nobody opened, a pipe or a
// terminal nobody empties) ends, the output not written, and none begins until
// allowOutputWaits: a quit signal's handler calls it (a lock-free store), so that Ctrl-C
// and SIGTERM end the run whatever it waits for.
void stopOutputWaits();
void allowOutputWaits();

// True for a name that, joined to a folder, stays inside it and stays on one line of a
// list: not empty, not "." or "..", without '/' and without control characters (NUL,
// tab, line feed... DEL). Names from downloaded descriptors and replies pass this
// before they become paths.
bool isPlainFileName(std::string_view name);

}  // namespace velmora
