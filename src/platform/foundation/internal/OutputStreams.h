#pragma once
// Private to Files.cpp: the ends an output (a screenshot) may be written into besides a
// file of its own making, and the waits they can impose.
//
//   ownDescriptorNamed    the descriptor /dev/stdout, /dev/fd/N, /proc/self/fd/N... names
//   openOwnDescriptor     such a descriptor, for writing into it as a shell's redirect does
//   openDeviceForOutput   a named pipe or device, opened without blocking; a named pipe
//                         nobody reads yet is waited for
//   isProcessFileSystem   whether a folder is of /proc, whose links are the kernel's
//   openProcessLink       what a link of /proc (another process's /proc/<pid>/fd/N)
//                         holds, opened as a shell's redirect opens it
//   openOutputStream      a stdio stream over an open output, waiting for a slow reader
//   lastWaitAbandoned     whether this thread's last wait ended with stopOutputWaits
//
// Every wait here (a named pipe nobody opened, a pipe or a terminal nobody empties) is
// a poll of a tenth of a second at a time, ended by stopOutputWaits (Files.h): a quit
// signal, whose handler cannot reach a system call blocked on another thread, and whose
// SA_RESTART would resume it, must still end the run. A write that has to block (the
// shell's own description of a pipe the process may not reopen) is cut short every
// tenth of a second by a timer's signal to the writing thread, to the same end.
#include <cstdio>
#include <optional>
#include <string>

#include "platform/foundation/Result.h"

namespace velmora::internal {

// The descriptor path stands for when it names one of the process's own, as a shell
// reads it: /dev/stdin, /dev/stdout, /dev/stderr (0, 1, 2), /dev/fd/N, /proc/self/fd/N,
// /proc/thread-self/fd/N, /proc/<this process's id or one of its threads'>/fd/N and
// /proc/<the same>/task/<a thread of it>/fd/N; nullopt for any other path.
std::optional<int> ownDescriptorNamed(const std::string& path);

// A descriptor of the caller's to write into what descriptor n holds, which stays as it
// is: a regular file at its position, or at its end when it was opened to append (>>);
// a pipe, a socket or a terminal straight. A pipe or a terminal is reopened on a
// description of its own that does not block (others sharing n are not affected);
// where that cannot be, n is duplicated. Fails, naming shown, when n is not open for
// writing.
Result<int> openOwnDescriptor(int n, const std::string& shown);

// The named pipe (fifo) or character device `name` of the folder open as folderFd,
// opened for writing without blocking and without following a link (but a link of
// /proc's when throughProcessLink). A named pipe that no program has open for reading is
// waited for (said once in the log) until one opens it or output waits are stopped.
Result<int> openDeviceForOutput(int folderFd, const std::string& name, const std::string& shown, bool fifo,
                                bool throughProcessLink = false);

// Whether the folder open as folderFd is of /proc: a link there is the kernel's own,
// whose text names what it leads to for people ("pipe:[874368]", a file's path even once
// the file was removed or replaced) and is no path to follow.
bool isProcessFileSystem(int folderFd);

// What the link `name` of a folder of /proc leads to (another process's descriptor
// /proc/<pid>/fd/N), opened by the kernel as a shell's redirect opens it, for writing
// into what stands there: a file of the user's appended to, never emptied nor replaced
// (the process holding it keeps writing into the same file, after the picture); a pipe,
// a named pipe or a terminal of root's or the user's without blocking, a named pipe
// nobody reads waited for as openDeviceForOutput does. One of this process's own (the
// walk came to /proc/<this process>/fd through a link) is openOwnDescriptor's. A folder,
// a disk, a socket, another user's file or device, and another user's process (its
// descriptors are its own) fail, naming shown and why.
Result<int> openProcessLink(int folderFd, const std::string& name, const std::string& shown);

// A stream writing into fd, which it closes. A regular file or a disk is written as
// stdio does; anything else (a pipe, a socket, a terminal) so that a reader that does
// not keep up is waited for until output waits are stopped (a description that blocks
// included), and a reader gone fails the write (EPIPE) instead of ending the process
// with SIGPIPE. A wait that lasts says so once, naming shown. nullptr (errno set, fd
// closed) when no stream can be made.
std::FILE* openOutputStream(int fd, const std::string& shown);

// True when the last stream of this thread gave up waiting because output waits were
// stopped; cleared as it is read.
bool lastWaitAbandoned();

// What a wait given up says, after the output's name.
inline constexpr const char* kAbandonedText = ": the program was asked to quit before anything read it";

}  // namespace velmora::internal
