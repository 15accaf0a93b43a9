#include "platform/foundation/UserDefaults.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/ThreadStart.h"

namespace velmora {
namespace fs = std::filesystem;

namespace {
// Whether the file can hold key = value.
Status entryForm(std::string_view key, const Value& value) {
  if (key.find('\0') != std::string_view::npos) return Status::failure("a key with a NUL character has no XML form");
  return checkXmlPropertyListForm(value);
}
}  // namespace

namespace {
constexpr char kWriterThreadPurpose[] = "settings writer";
std::atomic<UserDefaults*> standardDefaults{nullptr};
std::atomic<int> failingSaves{0};  // failNextSavesForTesting
// The settings held across a fork. A child forked while the writer saves would find the
// file lock held by a thread it does not have, and its first save would wait for ever:
// a fork waits for the save to end, and the child starts with both locks free.
UserDefaults* settingsHeldForFork = nullptr;
}  // namespace

UserDefaults& UserDefaults::standard() {
  // Made in the home of the moment; a test harness starting afresh (a new home) drops
  // it, and the next use reads the new home's file.
  return SharedInstances::obtain(standardDefaults, [] {
    static std::once_flag atExit;
    std::call_once(atExit, [] {
      std::atexit([] {
        if (UserDefaults* d = standardDefaults.load()) d->synchronize();
      });
      ::pthread_atfork(
          [] {
            if ((settingsHeldForFork = standardDefaults.load())) settingsHeldForFork->holdForFork();
          },
          [] {
            if (UserDefaults* d = std::exchange(settingsHeldForFork, nullptr)) d->releaseAfterFork();
          },
          [] {
            if (UserDefaults* d = std::exchange(settingsHeldForFork, nullptr)) d->releaseInForkedChild();
          });
    });
    // No home at all (HOME unset and no user database entry): a store that saves nothing.
    const std::string preferences = Paths::preferences();
    return new UserDefaults(preferences.empty() ? std::string()
                                                : preferences + "/" + Paths::bundleIdentifier() + ".plist");
  });
}

UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)) {
  std::lock_guard<std::mutex> fileLock(fileMutex_);
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
}

namespace {
// Temp files of a save interrupted by a crash ("<file>.tmp-<pid>-<n>" beside the file):
// the file itself is the last good state. The temp files of live writers stay.
void removeStaleTempFiles(const OwnFolder& folder, const std::string& name) {
  const std::string tmpPrefix = name + ".tmp-";
  int copy = ::dup(folder.fd());
  DIR* entries = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (!entries) {
    if (copy >= 0) ::close(copy);
    return;
  }
  ::rewinddir(entries);
  while (const dirent* entry = ::readdir(entries)) {
    const std::string entryName = entry->d_name;
    if (entryName.rfind(tmpPrefix, 0) != 0) continue;
    long pid = std::strtol(entryName.c_str() + tmpPrefix.size(), nullptr, 10);
    bool writerAlive = pid > 0 && (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    if (!writerAlive) {
      logLine("settings: removing %s left by an interrupted save", folder.file(entryName).c_str());
      ::unlinkat(folder.fd(), entryName.c_str(), 0);
    }
  }
  ::closedir(entries);
}
}  // namespace

void UserDefaults::loadLocked() {
  values_.clear();
  lastSaved_.clear();
  saveRefusal_.clear();
  const fs::path asPath(path_);
  const std::string name = asPath.filename().string();
  const std::string folderPath = asPath.parent_path().empty() ? std::string(".") : asPath.parent_path().string();
  std::error_code ec;
  if (name.empty()) {
    saveRefusal_ = "no settings file named (the home folder is unknown)";
    logLine("settings: %s; starting empty, nothing will be saved", saveRefusal_.c_str());
    return;
  }
  if (!fs::exists(fs::symlink_status(folderPath, ec))) return;  // no folder yet: the first save makes it
  // The folder must be the user's own: a file there could be replaced by anybody.
  Result<OwnFolder> folder = OwnFolder::open(folderPath);
  if (!folder) {
    saveRefusal_ = path_ + " cannot be kept safe: " + folder.error();
    logLine("settings: %s; starting empty, nothing will be saved", saveRefusal_.c_str());
    return;
  }

  // What is at the path is read only when it is the user's: a link of another user (or
  // one leading through folders others own or can change) is set aside unread, its
  // target neither read, re-moded nor deleted, like a file that cannot be read.
  std::string problem;
  Result<std::string> bytes = Result<std::string>::failure("not read");
  if (Result<OwnFilePlace> place = locateOwnFile(path_); !place) {
    problem = "is not followed: " + place.error();
  } else {
    // Saves go through the user's own link to its target, and so do their temp files.
    removeStaleTempFiles(place->folder, place->name);
    int fd = ::openat(place->folder.fd(), place->name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 && errno == ENOENT) return;  // no file yet (or the user's link to none)
    if (fd < 0) {
      problem = "cannot be read: " + place->path() + ": " + std::strerror(errno);
    } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      problem = "cannot be read: " + place->path() + ": not a regular file";
    } else if (st.st_uid != ::geteuid()) {
      problem = "belongs to " + ownerDescription(st.st_uid);
    } else if (st.st_nlink > 1) {
      // A second name of a file of the user's elsewhere (a hard link someone made while
      // the folder was open to others): neither read, narrowed nor written over.
      problem = "has another name too (a hard link to a file elsewhere)";
    } else {
      // It may hold a password: a file others could read (an earlier version's) is narrowed.
      if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0)
        logLine("settings: %s is readable by other users and could not be made private: %s", path_.c_str(),
                std::strerror(errno));
      // A file that cannot be read is the user's all the same: it is set aside like a
      // corrupt one, never taken for an empty store and overwritten.
      bytes = readFile(fd, path_, kMaximumFileBytes);
      if (!bytes) problem = "cannot be read: " + bytes.error();
    }
    if (fd >= 0) ::close(fd);
  }
  if (problem.empty()) {
    auto parsed = parsePropertyList(*bytes);
    if (!parsed)
      problem = "is corrupt: " + parsed.error();
    else if (!parsed->isDictionary())
      problem = "is corrupt: the root is not a dictionary";
    else
      values_ = parsed->dictionary();
  }
  if (problem.empty()) {
    // A value that could not be written back would make every later save fail.
    Value::Dictionary kept;
    for (auto& [key, value] : values_) {
      Status form = entryForm(key, value);
      if (form)
        kept.set(key, std::move(value));
      else
        logLine("settings: %s: value of %s dropped (%s)", path_.c_str(), key.c_str(), form.error().c_str());
    }
    if (kept.size() == values_.size()) lastSaved_ = std::move(*bytes);
    values_ = std::move(kept);
    return;
  }
  // Set aside is the entry at the path itself (a link stays a link), in its own folder.
  std::string kept = name + ".corrupt";
  struct stat taken {};
  for (int n = 1; ::fstatat(folder->fd(), kept.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0; ++n)
    kept = name + ".corrupt." + std::to_string(n);
  if (::renameat(folder->fd(), name.c_str(), folder->fd(), kept.c_str()) == 0) {
    logLine("settings: %s %s; kept as %s, starting empty", path_.c_str(), problem.c_str(), folder->file(kept).c_str());
    return;
  }
  // Neither readable nor movable: the file is left alone for the whole run.
  saveRefusal_ = path_ + " " + problem + " and could not be set aside (" + std::strerror(errno) + ")";
  logLine("settings: %s; starting empty, nothing will be saved", saveRefusal_.c_str());
}

void UserDefaults::holdForFork() {
  fileMutex_.lock();
  mutex_.lock();
}

void UserDefaults::releaseAfterFork() {
  mutex_.unlock();
  fileMutex_.unlock();
}

void UserDefaults::releaseInForkedChild() {
  // The parent's threads that waited on the condition are not in the child, yet it still
  // counts them, and a notify would wait for them for ever: the child gets a fresh one
  // (the old one is not destroyed, which would wait for them too).
  new (&cv_) std::condition_variable();
  releaseAfterFork();
}

void UserDefaults::changedLocked() {
  ++changes_;
  startWriterLocked();
  cv_.notify_all();
}

void UserDefaults::startWriter() {
  std::lock_guard<std::mutex> lock(mutex_);
  startWriterLocked();
}

void UserDefaults::startWriterLocked() {
  if (writerRunning_ && writerPid_ == ::getpid()) return;
  writerPid_ = ::getpid();
  // No thread to be had: synchronize() saves on the caller's thread instead.
  const std::optional<std::string> refusal = startThread(kWriterThreadPurpose, [this] { writerLoop(); });
  writerRunning_ = !refusal;
  if (refusal) logLine("settings: no writer thread (%s); saving on demand", refusal->c_str());
}

void UserDefaults::writerLoop() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait(lock, [this] { return changes_ != saved_ || stopping_; });
      if (changes_ == saved_ && stopping_) {
        // Once writerRunning_ is false and mutex_ released, the destructor may
        // proceed: nothing here touches the object afterwards.
        writerRunning_ = false;
        cv_.notify_all();
        return;
      }
    }
    saveOnce();
  }
}

void UserDefaults::failNextSavesForTesting(int count) { failingSaves.store(count); }

void UserDefaults::saveOnce() {
  std::unique_lock<std::mutex> fileLock(fileMutex_);
  std::unique_lock<std::mutex> lock(mutex_);
  if (changes_ == saved_) return;
  const std::uint64_t target = changes_;
  const bool refused = !saveRefusal_.empty();

  Status status = Status::success();
  std::optional<std::string> written;
  try {
    Value snapshot(values_);
    std::string previous = lastSaved_;
    std::string refusal = saveRefusal_;
    lock.unlock();
    if (failingSaves.load() > 0 && failingSaves.fetch_sub(1) > 0) throw std::bad_alloc();
    auto bytes = writeXmlPropertyList(snapshot);
    if (refused) {
      status = Status::failure(refusal);
    } else if (!bytes) {
      status = Status::failure(bytes.error());
    } else if (*bytes != previous) {
      fs::path dir = fs::path(path_).parent_path();
      if (!dir.empty()) makeDirectories(dir.string());
      status = writeFileAtomically(path_, *bytes, {.ownerOnly = true});
    }
    if (status && bytes) written = std::move(*bytes);
  } catch (const std::exception& e) {
    // Memory ran out copying or writing the values out. This save fails as any other
    // does: the values stay in memory, the file keeps its last good form and the next
    // change tries again. Let through, the exception would end the writer's thread and
    // the program with it.
    status = Status::failure(std::string("no memory to write them (") + e.what() + ")");
  }
  if (!status && !refused) logLine("settings: %s not saved: %s", path_.c_str(), status.error().c_str());

  if (!lock.owns_lock()) lock.lock();
  if (written) lastSaved_ = std::move(*written);
  saved_ = target;
  lastStatus_ = status;
  cv_.notify_all();
}

Status UserDefaults::synchronize() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (changes_ != saved_ && (!writerRunning_ || writerPid_ != ::getpid())) {
    // No writer in this process (a forked child, or none could be started): save here.
    lock.unlock();
    saveOnce();
    lock.lock();
  }
  cv_.wait(lock, [this] { return saved_ == changes_; });
  return lastStatus_;
}

UserDefaults::~UserDefaults() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!writerRunning_ || writerPid_ != ::getpid()) {
    if (changes_ != saved_) {
      lock.unlock();
      saveOnce();
    }
    return;
  }
  stopping_ = true;
  cv_.notify_all();
  cv_.wait(lock, [this] { return !writerRunning_; });
}

Value UserDefaults::object(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (const Value* v = values_.find(key)) return *v;
  if (const Value* v = fallbacks_.find(key)) return *v;
  return Value();
}

bool UserDefaults::boolForKey(std::string_view key) const { return object(key).toBool(); }
std::int64_t UserDefaults::integerForKey(std::string_view key) const { return object(key).toInteger(); }
float UserDefaults::floatForKey(std::string_view key) const { return static_cast<float>(object(key).toDouble()); }
double UserDefaults::doubleForKey(std::string_view key) const { return object(key).toDouble(); }
std::string UserDefaults::stringForKey(std::string_view key) const { return object(key).toString(); }

bool UserDefaults::savesRefused() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !saveRefusal_.empty();
}

bool UserDefaults::hasStoredValue(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.contains(key);
}

bool UserDefaults::set(std::string_view key, Value value) {
  if (!value.isNull()) {
    // Refused here, it is one lost value; stored, it would fail every later save.
    if (Status form = entryForm(key, value); !form) {
      logLine("settings: value of %s refused: %s", std::string(key).c_str(), form.error().c_str());
      return false;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (value.isNull())
    values_.remove(key);
  else
    values_.set(key, std::move(value));
  changedLocked();
  return true;
}

void UserDefaults::remove(std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (values_.remove(key)) changedLocked();
}

void UserDefaults::registerDefaults(const Value::Dictionary& fallbacks) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [k, v] : fallbacks) fallbacks_.set(k, v);
}

Value::Dictionary UserDefaults::dictionaryRepresentation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  Value::Dictionary all = fallbacks_;
  for (const auto& [k, v] : values_) all.set(k, v);
  return all;
}

Value::Dictionary UserDefaults::persistentDomain() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_;
}

Status UserDefaults::removePersistentDomain() {
  std::lock_guard<std::mutex> fileLock(fileMutex_);  // no save runs meanwhile
  std::lock_guard<std::mutex> lock(mutex_);
  values_.clear();
  lastSaved_.clear();
  saved_ = changes_;  // pending saves of the old values are void
  cv_.notify_all();
  if (!saveRefusal_.empty()) {
    logLine("settings: %s left alone: %s", path_.c_str(), saveRefusal_.c_str());
    return Status::failure(saveRefusal_);
  }
  // Through the user's own link: the link stays and the next save makes its target
  // again. Nothing is deleted through another user's link.
  Status removed = removeOwnFile(path_);
  if (!removed) logLine("settings: %s could not be removed: %s", path_.c_str(), removed.error().c_str());
  return removed;
}

void UserDefaults::reload() {
  synchronize();
  std::lock_guard<std::mutex> fileLock(fileMutex_);
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  saved_ = changes_;
}

}  // namespace velmora
