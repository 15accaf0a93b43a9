#pragma once
// The persistent key-value preference store.
//
// Contents
//   UserDefaults::standard     the application's store: <home>/Library/Preferences/<domain>.plist
//   UserDefaults(path)         a store over any file (tests, other domains)
//   object / boolForKey / integerForKey / floatForKey / doubleForKey / stringForKey
//                              reads; an absent key reads as null, NO, 0 or ""
//   set / remove               writes: in memory at once, saved by the store's writer thread
//   synchronize                waits until every change made so far is on disk
//   registerDefaults           volatile fallbacks under the stored values (never saved)
//   dictionaryRepresentation   what the reads see: fallbacks overlaid by stored values
//   removePersistentDomain     forgets every stored value and deletes the file
//   reload                     reads the file again (as a new launch would)
//
// The file is an XML property list (a dictionary in insertion order) written with
// writeFileAtomically: a crash mid-write leaves the last good file. Saves run on a
// writer thread of the store right after each change, so a setter never waits for
// the disk (an fsync costs milliseconds, and some settings change at every touch);
// changes that follow each other quickly share one save. The application's store
// is synchronised at exit; a test that reads the file itself calls synchronize()
// first (reload() does so itself). A file that
// cannot be read or parsed (unreadable, larger than 64 MiB, a folder, malformed) is
// logged and renamed "<file>.corrupt" (".corrupt.1", ... when taken), and the store
// starts empty; when it cannot be renamed either, nothing is saved or deleted for the
// rest of the run. Stored values without an XML form are dropped at loading with a
// log line. Temp files left by a crash are removed. The file is the user's own: the store
// reads, narrows (0600), writes and deletes it only in a folder of the user's own (see
// Files.h). A symbolic link at its path that the user made, leading through folders of
// the user's, is read and written through; a link another user made, or one leading
// into another user's folder, is set aside as "<file>.corrupt" like a file that cannot
// be read, its target left as it was, and a file of another user there too. A folder
// that is not the user's own saves nothing.
// Every operation is safe from any thread (one mutex per store).
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

namespace velmora {

class UserDefaults {
 public:
  static constexpr std::size_t kMaximumFileBytes = 64u << 20;  // a larger file is set aside

  // Created on first use from Paths::preferences() and Paths::bundleIdentifier();
  // the path is fixed from then on. Never destroyed.
  static UserDefaults& standard();

  explicit UserDefaults(std::string filePath);
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;
  const std::string& filePath() const { return path_; }

  // The stored value, else the registered fallback, else null.
  Value object(std::string_view key) const;
  bool boolForKey(std::string_view key) const;
  std::int64_t integerForKey(std::string_view key) const;
  float floatForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  std::string stringForKey(std::string_view key) const;  // "" unless a string is stored
  bool hasStoredValue(std::string_view key) const;       // ignores the fallbacks

  // Stores value under key (a null value removes the key) and schedules a save. A
  // failed save is logged; the values stay in memory and the next save retries.
  // A value the file cannot hold (checkXmlPropertyListForm: a NUL in a string or
  // key, a null inside, a date out of range) is refused with a log line and false,
  // and the store is unchanged: one bad value never blocks the saves after it.
  bool set(std::string_view key, Value value);
  void remove(std::string_view key);
  // Waits for the saves of every change made so far; the result of the last save.
  Status synchronize();
  // Starts the thread that saves now rather than at the first change. For a program's
  // start, before threads that load large libraries begin: creating a thread waits for
  // as long as another thread loads a library (the GL driver, some 40 ms).
  void startWriter();

  void registerDefaults(const Value::Dictionary& fallbacks);
  Value::Dictionary dictionaryRepresentation() const;
  Value::Dictionary persistentDomain() const;  // the stored values only

  // Every stored value is forgotten and the file deleted (fallbacks stay).
  Status removePersistentDomain();
  // True when the file could be neither read nor set aside: this run saves nothing.
  bool savesRefused() const;
  // Saves what is pending, then drops the in-memory values and loads the file again.
  void reload();

  // Saves what is pending and stops the writer.
  ~UserDefaults();

  // Tests: the next `count` saves of any store fail as a save does when memory runs out
  // while the values are written out (0 by default; safe from any thread).
  static void failNextSavesForTesting(int count);

 private:
  void loadLocked();
  void changedLocked();
  void startWriterLocked();
  void writerLoop();
  void saveOnce();  // one save of everything pending (takes both locks)
  // Both locks, taken before a fork and given back after it in the parent and the child.
  void holdForFork();
  void releaseAfterFork();
  void releaseInForkedChild();

  const std::string path_;
  std::mutex fileMutex_;  // held by a save and by whatever deletes or reads the file; taken before mutex_
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  Value::Dictionary values_;
  Value::Dictionary fallbacks_;
  std::uint64_t changes_ = 0;  // mutations so far
  std::uint64_t saved_ = 0;    // mutations covered by the last finished save
  Status lastStatus_;
  std::string lastSaved_;    // bytes of the last successful save, to skip identical rewrites
  std::string saveRefusal_;  // why the file must not be written at all ("" normally)
  bool writerRunning_ = false;
  int writerPid_ = 0;  // a forked child starts its own writer
  bool stopping_ = false;
};

}  // namespace velmora
