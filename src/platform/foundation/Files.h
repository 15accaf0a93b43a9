#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// Contents
//   readFile              a whole file into a string, with a size limit
//   writeFileAtomically   temp file + fsync + rename: a crash keeps the old or the new file
//   resolveSymbolicLinks  the file a path names once the links at its end are followed
//   makeDirectories       mkdir -p
//   makePrivateDirectory  mkdir -p, the last folder its owner's alone (0700, a wider one narrowed)
//   narrowToOwner         takes group and others' rights off a file or folder
//   makeNewFilesPrivate   every file and folder the process makes, its owner's alone
//   isPlainFileName       one path component that names a file inside its folder
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/Result.h"

namespace velmora {

// The bytes of path; fails when it cannot be read or is larger than maxBytes.
Result<std::string> readFile(const std::string& path, std::size_t maxBytes = 256u << 20);

// Writes bytes to "<path>.tmp-<pid>-<n>" in the same folder, fsyncs it, renames it
// over path and fsyncs the folder. Readers see the old content or the new, never a
// mix; a crash before the rename leaves the old file and a stale temp file. When path
// is a symbolic link the write goes through it: the temp file is made beside the
// link's target and renamed over the target, and the link stays. The new file has
// `mode` less the process's umask; with ownerOnly it has exactly 0600 whatever the
// umask (a file holding a secret), replacing a wider one.
Status writeFileAtomically(const std::string& path, std::string_view bytes);
Status writeFileAtomically(const std::string& path, std::string_view bytes, bool ownerOnly);

// Follows symbolic links at the end of path (a relative target is taken from the
// link's folder) to the first path that is not a link, which need not exist; path
// itself when it is no link. Fails on a loop or a chain of more than 40 links.
Result<std::string> resolveSymbolicLinks(const std::string& path);

// Creates path and its missing parents; true when the folder exists afterwards.
bool makeDirectories(const std::string& path);

// makeDirectories, then path itself is made its owner's alone: 0700, or narrowed to it
// when it was wider (its parents are left as they are). True when the folder exists.
bool makePrivateDirectory(const std::string& path);

// Takes the group's and others' rights off path (a file or folder, not followed when a
// link) when it has any; false when it could not be changed.
bool narrowToOwner(const std::string& path);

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
