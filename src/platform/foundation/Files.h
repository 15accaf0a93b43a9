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
//   ownerDescription      "user nobody (uid 65534)", for messages
//   makeDirectories       mkdir -p
//   makeNewFilesPrivate   every file and folder the process makes, its owner's alone
//   isPlainFileName       one path component that names a file inside its folder
//
// The user's own files. The home holds a password, and other users of the computer may
// have left links and folders in the way. A path is walked from "/" one folder at a time,
// each held open (openat with O_NOFOLLOW, fstat), so that what is checked is what is used
// even when something is swapped meanwhile:
//   - a folder on the way must not be writable by its group or others, unless it is
//     sticky (/tmp: nobody moves another's entries there);
//   - a symbolic link is followed only when it is root's or the user's, and every folder
//     past it must be root's or the user's as well;
//   - the folder a file is written in is the user's own (its owner the effective user)
//     and writable by nobody else.
// What fails names the path and what is wrong with it ("... belongs to user nobody
// (uid 65534)", "... can be changed by other users", "... is a link another user made").
// Ownership and modes are checked, not access: root may write anywhere, which is no reason
// to write there.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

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
  // its owner's alone: 0700, narrowed when it was wider. Fails when it cannot be.
  static Result<OwnFolder> makePrivate(const std::string& path);

  OwnFolder(OwnFolder&& other) noexcept;
  OwnFolder& operator=(OwnFolder&& other) noexcept;
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;
  ~OwnFolder();

  int fd() const { return fd_; }  // open for reading (openat, fsync, fdopendir on a dup)
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  OwnFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // make: missing folders made and the last narrowed; pastLink: every folder's owner
  // checked from the start (a link's target).
  static Result<OwnFolder> walk(const std::string& path, bool make, bool pastLink);
  friend Result<OwnFilePlace> locateOwnFile(const std::string& path);
  int fd_ = -1;
  std::string path_;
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
// missing; a file of another user there is refused.
Status appendToOwnFile(const std::string& path, std::string_view bytes);

// A new empty file at path, open for writing (0600 less the umask), whatever was there
// before removed first. The descriptor is the caller's to close.
Result<int> createOwnFile(const std::string& path);

// Deletes the file at path (through the user's own link, its target; the link stays).
// Success when there was none.
Status removeOwnFile(const std::string& path);

// "user nobody (uid 65534)": the owner of a file, for messages.
std::string ownerDescription(uid_t uid);

// Creates path and its missing parents; true when the folder exists afterwards.
bool makeDirectories(const std::string& path);

// From here on every file and folder the process makes is its owner's alone (umask 077):
// the home holds a password, usage reports, favourites and downloads, nothing for the
// computer's other users. The program calls it first thing.
void makeNewFilesPrivate();

// True for a name that, joined to a folder, stays inside it and stays on one line of a
// list: not empty, not "." or "..", without '/' and without control characters (NUL,
// tab, line feed... DEL). Names from downloaded descriptors and replies pass this
// before they become paths.
bool isPlainFileName(std::string_view name);

}  // namespace velmora
