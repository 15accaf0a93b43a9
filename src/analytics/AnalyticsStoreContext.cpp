/*
 * Keeps analytics hits and properties in one SQLite file, collecting writes in a transaction that
 * lasts until save(). open() first settles which file may be used, then checks its layout, and
 * lays out the tables only when the file is still empty. Each write passes through begin(), which
 * opens the transaction on the first change and joins it afterwards, so inTransaction_ doubles as
 * the mark of unsaved changes. Reads run on the same connection and therefore see those changes
 * before they are committed. Failures come back as an empty result, false or -1, with the details
 * in the optional error argument.
 */
#include "analytics/AnalyticsStoreContext.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "analytics/AnalyticsLogger.h"
#include "platform/foundation/Files.h"

namespace velmora {
namespace {

AnalyticsError sqliteError(int code, const std::string& message) {
  return AnalyticsError{kAnalyticsSQLiteErrorDomain, code, message, {}};
}

// A prepared statement, finalised when it goes.
class Statement {
 public:
  // A failed prepare leaves its error on the connection, so a caller that finds ok() false can
  // still read it there.
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  // SQLite reports success with a null statement for text that holds no SQL, so both are tested.
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

std::optional<std::string> columnText(sqlite3_stmt* s, int i) {
  // The type is asked for before the text is read, because reading a column as text may convert it
  // and make its type undefined.
  if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
  const unsigned char* text = sqlite3_column_text(s, i);
  // The length is taken after the text call, so it counts the bytes of the UTF-8 form. Using it
  // instead of a terminator keeps text with embedded NUL bytes whole.
  int n = sqlite3_column_bytes(s, i);
  return std::string(reinterpret_cast<const char*>(text ? text : reinterpret_cast<const unsigned char*>("")),
                     static_cast<size_t>(n));
}

std::string columnBlob(sqlite3_stmt* s, int i) {
  const void* blob = sqlite3_column_blob(s, i);
  int n = sqlite3_column_bytes(s, i);
  // SQLite hands out a null pointer for a blob of length zero, so NULL and an empty blob both
  // become an empty string here.
  if (!blob || n <= 0) return {};
  return std::string(static_cast<const char*>(blob), static_cast<size_t>(n));
}

// Checks that an opened file holds exactly the layout (or nothing yet).
bool layoutMatches(sqlite3* db, const AnalyticsModel& model, bool& empty, AnalyticsError* error) {
  Statement version(db, "PRAGMA user_version");
  if (!version.ok() || sqlite3_step(version.get()) != SQLITE_ROW) {
    if (error) *error = sqliteError(sqlite3_errcode(db), sqlite3_errmsg(db));
    return false;
  }
  // SQLite gives a new database user version 0, which is why 0 alone does not yet mean a foreign
  // layout.
  int v = sqlite3_column_int(version.get(), 0);
  Statement tables(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  if (!tables.ok() || sqlite3_step(tables.get()) != SQLITE_ROW) {
    if (error) *error = sqliteError(sqlite3_errcode(db), sqlite3_errmsg(db));
    return false;
  }
  int tableCount = sqlite3_column_int(tables.get(), 0);
  // Both conditions are needed: version 0 with tables present is somebody's database without a
  // version, and it goes on to the version check below rather than being laid out.
  empty = v == 0 && tableCount == 0;
  if (empty) return true;
  if (v != model.version) {
    if (error) {
      *error = sqliteError(SQLITE_CORRUPT, "schema version " + std::to_string(v) + " where " +
                                               std::to_string(model.version) + " was expected");
    }
    return false;
  }
  for (const auto& entity : model.description.entities) {
    std::string sql = "PRAGMA table_info(\"" + entity.name + "\")";
    Statement info(db, sql.c_str());
    std::set<std::string> columns;
    while (info.ok() && sqlite3_step(info.get()) == SQLITE_ROW) columns.insert(columnText(info.get(), 1).value_or(""));
    // Only absence is tested: "id" and each property of the entity must be there, while further
    // columns or tables do not make the check fail. Column types are not compared.
    bool complete = columns.count("id") != 0;
    for (const auto& a : entity.properties) complete = complete && columns.count(a.name) != 0;
    if (!complete) {
      if (error) *error = sqliteError(SQLITE_CORRUPT, "table " + entity.name + " is missing or incomplete");
      return false;
    }
  }
  return true;
}

}  // namespace

AnalyticsStoreContext::AnalyticsStoreContext(sqlite3* db, std::string path, AnalyticsModel model)
    : db_(db), path_(std::move(path)), model_(std::move(model)) {}

AnalyticsStoreContext::~AnalyticsStoreContext() {
  // Unsaved changes are dropped, as they would be by a process that ends.
  if (inTransaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // The rollback has to come first, while the connection is still usable. No statement outlives
  // the method that prepared it, so nothing holds the connection open after this.
  sqlite3_close_v2(db_);
}

void AnalyticsStoreContext::removeStoreFiles(const std::string& path) {
  // In the store's own folder only, and the entries themselves (a link, never its target).
  const std::filesystem::path asPath(path);
  // A bare file name has an empty parent path, which would not open as a folder, so "." stands in
  // for it.
  Result<OwnFolder> folder = OwnFolder::open(asPath.parent_path().empty() ? "." : asPath.parent_path().string());
  if (!folder) return;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    ::unlinkat(folder->fd(), (asPath.filename().string() + suffix).c_str(), 0);
}

namespace {
// SQLite follows links, and opens the journal files beside the store whatever is there
// already. The store is opened only in a folder of the user's own and only as the user's
// own plain files: a link of another user at its name, and whatever is not the user's own
// plain file at the name of the store or of a journal file (a link, another user's file,
// which SQLite would otherwise write through or replay into the store), is removed first,
// the entry itself and never what a link leads to. A file of the user's there with another
// name besides (a hard link someone made while the folder was open to others) is another
// file of the user's, which SQLite would overwrite: it is set aside, as the home's check
// sets another user's entry aside, unread and unchanged, and the store made afresh (the
// journal files of a store set aside go with it, never replayed into a new one). Returns
// the path to open: through the user's own link, the target's.
Result<std::string> ownStorePath(const std::string& path) {
  const std::filesystem::path asPath(path);
  Result<OwnFolder> folder = OwnFolder::open(asPath.parent_path().empty() ? "." : asPath.parent_path().string());
  if (!folder) return Result<std::string>::failure(folder.error());
  Result<OwnFilePlace> place = locateOwnFile(path);
  if (!place) {
    ANALYTICS_LOG_WARNING("Store %s is not used: %s; a new store is made in its place", path.c_str(),
                          place.error().c_str());
    // The entry is removed relative to the folder already opened, so a rename of the folder's path
    // in between cannot redirect the removal.
    if (::unlinkat(folder->fd(), asPath.filename().c_str(), 0) != 0)
      return Result<std::string>::failure(path + ": " + std::strerror(errno));
    // With the entry gone the place is worked out again. A second failure is final, so this cannot
    // loop.
    place = locateOwnFile(path);
    if (!place) return Result<std::string>::failure(place.error());
  }
  bool storeSetAside = false;
  // The store's own name comes first on purpose: whether it was set aside must be known before its
  // journal files are judged. For "hits.db" the names are "hits.db", "hits.db-wal", "hits.db-shm"
  // and "hits.db-journal".
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string name = place->name + suffix;
    struct stat st {};
    // The entry itself is examined, so a link shows up as a link and not as the file it leads to.
    // A name that cannot be examined, such as one that does not exist, is passed over.
    if (::fstatat(place->folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool own = S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // The link count is 1 for a file with a single name; 2 or more means the same data is
    // reachable under another name.
    if (own && st.st_nlink > 1) {
      Result<std::string> kept = setAsideEntry(place->folder, name);
      if (!kept)
        return Result<std::string>::failure(place->folder.file(name) +
                                            " has another name too and stays: " + kept.error());
      ANALYTICS_LOG_WARNING(
          "Store file %s has another name too (a hard link to a file elsewhere): set aside "
          "unread as %s; a new store is made",
          place->folder.file(name).c_str(), place->folder.file(*kept).c_str());
      // Only the empty suffix, the store itself, raises the flag. A journal file set aside for its
      // second name leaves the remaining journal files alone.
      storeSetAside = storeSetAside || *suffix == '\0';
      continue;
    }
    if (own && !storeSetAside) continue;
    // The first case must precede the others: such a journal file is also a regular file of the
    // user's, and would otherwise be logged as merely belonging to that user.
    const std::string what = storeSetAside && own  ? std::string("a journal file of the store set aside")
                             : S_ISLNK(st.st_mode) ? std::string("a link")
                             : S_ISREG(st.st_mode) ? "a file of " + ownerDescription(st.st_uid)
                                                   : std::string("not a plain file");
    ANALYTICS_LOG_WARNING("Store file %s is %s and is removed", place->folder.file(name).c_str(), what.c_str());
    if (::unlinkat(place->folder.fd(), name.c_str(), 0) != 0)
      return Result<std::string>::failure(place->folder.file(name) + " is " + what +
                                          " and stays: " + std::strerror(errno));
  }
  return place->path();
}
}  // namespace

std::unique_ptr<AnalyticsStoreContext> AnalyticsStoreContext::open(const std::string& path, const AnalyticsModel& model,
                                                                   AnalyticsError* error) {
  Result<std::string> own = ownStorePath(path);
  if (!own) {
    // Whatever kept the path from being settled is reported under one SQLite code, with the
    // precise reason in the message. No connection exists yet, so there is nothing to close.
    if (error) *error = sqliteError(SQLITE_CANTOPEN, own.error());
    return nullptr;
  }
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(own->c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) {
    if (error) *error = sqliteError(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // A failed open usually still yields a handle, which holds the error text and has to be closed
    // after that text is copied. When there was no memory for one, db is null and the close does
    // nothing.
    sqlite3_close_v2(db);
    return nullptr;
  }
  // Another connection holding the lock is waited for up to two seconds before a call gives up
  // with SQLITE_BUSY.
  sqlite3_busy_timeout(db, 2000);
  // Errors carry the primary result codes, for instance SQLITE_IOERR and not one of its detailed
  // variants, so callers can compare them directly.
  sqlite3_extended_result_codes(db, 0);
  bool empty = false;
  // The check stands before the journal mode and the schema script, so a database of another
  // layout is closed without either being applied to it.
  if (!layoutMatches(db, model, empty, error)) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  // A committed hit survives the end of the process; the write-ahead log keeps a commit
  // per stored hit cheap.
  sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  // In write-ahead mode NORMAL syncs at checkpoints and not at every commit. A power failure can
  // therefore lose the latest commits, though it leaves the database consistent.
  sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  if (empty) {
    // One transaction makes the layout appear whole or not at all. A table left over from a
    // half-run script would stop the file from counting as empty at the next open.
    std::string script = "BEGIN IMMEDIATE;";
    for (const auto& s : model.schemaStatements()) script += s + ";";
    script += "COMMIT;";
    char* message = nullptr;
    rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      if (error) *error = sqliteError(rc, message ? message : sqlite3_errstr(rc));
      // The message belongs to SQLite and is freed only after the error has its own copy; freeing
      // null is harmless.
      sqlite3_free(message);
      // Execution stops at the first failing statement, which can leave the script's transaction
      // open.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close_v2(db);
      return nullptr;
    }
  }
  // The context keeps the path the caller gave, not the resolved one that was opened, so path()
  // returns what was passed in.
  return std::unique_ptr<AnalyticsStoreContext>(new AnalyticsStoreContext(db, path, model));
}

// Reads the connection's latest error, so it must run before any other SQLite call on db_. Returns
// of the form "fail(error), value" meet this: the local statement is finalised only afterwards.
void AnalyticsStoreContext::fail(AnalyticsError* error) const {
  if (error) *error = sqliteError(sqlite3_errcode(db_), sqlite3_errmsg(db_));
}

bool AnalyticsStoreContext::exec(const char* sql, AnalyticsError* error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    if (error) *error = sqliteError(rc, message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
  }
  return true;
}

// Takes the write lock at once, so a conflict with another writer appears here and not halfway
// through a group of changes. The flag is set only after BEGIN succeeded; later calls return at
// once and join the same transaction.
bool AnalyticsStoreContext::begin(AnalyticsError* error) {
  if (inTransaction_) return true;
  if (!exec("BEGIN IMMEDIATE", error)) return false;
  inTransaction_ = true;
  return true;
}

bool AnalyticsStoreContext::save(AnalyticsError* error) {
  if (!inTransaction_) return true;
  if (!exec("COMMIT", error)) {
    // A failed commit that ended the transaction lost its changes; one that did not
    // keeps them for the next save.
    inTransaction_ = sqlite3_get_autocommit(db_) == 0;
    return false;
  }
  inTransaction_ = false;
  return true;
}

// The row is part of the open transaction and lasts only once save() succeeds. A failed insert
// does not clear inTransaction_, so earlier changes can still be saved.
std::optional<int64_t> AnalyticsStoreContext::insertHit(double timestamp, const std::string& parametersJson,
                                                        AnalyticsError* error) {
  if (!begin(error)) return std::nullopt;
  Statement s(db_, "INSERT INTO AnalyticsHit (timestamp, parameters) VALUES (?, ?)");
  if (!s.ok()) return fail(error), std::nullopt;
  sqlite3_bind_double(s.get(), 1, timestamp);
  // SQLite numbers parameters from 1. The explicit length spares a search for a terminator, and
  // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
  sqlite3_bind_text(s.get(), 2, parametersJson.data(), static_cast<int>(parametersJson.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return fail(error), std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

// The layout is not checked here: in a table without these columns the prepare fails and is
// reported, by which time begin() has already opened the transaction.
std::optional<int64_t> AnalyticsStoreContext::insertOldHit(double timestamp, const std::string& parametersData,
                                                           const std::string& dispatchUrl,
                                                           const std::string& analyticsVersion, AnalyticsError* error) {
  if (!begin(error)) return std::nullopt;
  Statement s(db_,
              "INSERT INTO AnalyticsHit (timestamp, parametersData, dispatchUrl, analyticsVersion) "
              "VALUES (?, ?, ?, ?)");
  if (!s.ok()) return fail(error), std::nullopt;
  sqlite3_bind_double(s.get(), 1, timestamp);
  // Bound as a blob so that the archived bytes are stored unchanged and not treated as text.
  sqlite3_bind_blob(s.get(), 2, parametersData.data(), static_cast<int>(parametersData.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s.get(), 3, dispatchUrl.data(), static_cast<int>(dispatchUrl.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s.get(), 4, analyticsVersion.data(), static_cast<int>(analyticsVersion.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return fail(error), std::nullopt;
  return sqlite3_last_insert_rowid(db_);
}

std::optional<std::vector<AnalyticsStoredHit>> AnalyticsStoreContext::fetchHits(size_t limit, AnalyticsError* error) {
  const char* sql = isOldLayout()
                        ? "SELECT id, timestamp, parametersData, dispatchUrl, analyticsVersion FROM AnalyticsHit "
                          "ORDER BY timestamp, id LIMIT ?"
                        : "SELECT id, timestamp, parameters FROM AnalyticsHit ORDER BY timestamp, id LIMIT ?";
  Statement s(db_, sql);
  if (!s.ok()) return fail(error), std::nullopt;
  // SQLite takes a negative LIMIT as no limit, which turns the caller's 0 into "all"; a limit of
  // 20 is passed on as 20.
  sqlite3_bind_int64(s.get(), 1, limit == 0 ? -1 : static_cast<int64_t>(limit));
  std::vector<AnalyticsStoredHit> hits;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    AnalyticsStoredHit hit;
    hit.id = sqlite3_column_int64(s.get(), 0);
    // A NULL timestamp stays unset instead of turning into 0. SQLite sorts NULL first in ascending
    // order, so such hits lead the list.
    if (sqlite3_column_type(s.get(), 1) != SQLITE_NULL) hit.timestamp = sqlite3_column_double(s.get(), 1);
    if (isOldLayout()) {
      hit.parametersData = columnBlob(s.get(), 2);
      hit.dispatchUrl = columnText(s.get(), 3).value_or("");
      hit.analyticsVersion = columnText(s.get(), 4).value_or("");
    } else {
      hit.parameters = columnText(s.get(), 2).value_or("");
    }
    hits.push_back(std::move(hit));
  }
  // The loop also ends on an error, and then the hits read so far are discarded: a caller gets the
  // complete list or none.
  if (rc != SQLITE_DONE) return fail(error), std::nullopt;
  return hits;
}

// The cutoff is inclusive: with 100, hits at 99.5 and 100 are listed and one at 100.5 is not. A
// hit with a NULL timestamp matches no cutoff; allHitIds() does list it.
std::optional<std::vector<int64_t>> AnalyticsStoreContext::hitIdsNotLaterThan(double cutoff, AnalyticsError* error) {
  Statement s(db_, "SELECT id FROM AnalyticsHit WHERE timestamp <= ? ORDER BY timestamp, id");
  if (!s.ok()) return fail(error), std::nullopt;
  sqlite3_bind_double(s.get(), 1, cutoff);
  std::vector<int64_t> ids;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s.get(), 0));
  if (rc != SQLITE_DONE) return fail(error), std::nullopt;
  return ids;
}

std::optional<std::vector<int64_t>> AnalyticsStoreContext::allHitIds(AnalyticsError* error) {
  // No order is requested, so callers cannot rely on one.
  Statement s(db_, "SELECT id FROM AnalyticsHit");
  if (!s.ok()) return fail(error), std::nullopt;
  std::vector<int64_t> ids;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s.get(), 0));
  if (rc != SQLITE_DONE) return fail(error), std::nullopt;
  return ids;
}

std::optional<bool> AnalyticsStoreContext::deleteHit(int64_t id, AnalyticsError* error) {
  if (!begin(error)) return std::nullopt;
  Statement s(db_, "DELETE FROM AnalyticsHit WHERE id = ?");
  if (!s.ok()) return fail(error), std::nullopt;
  sqlite3_bind_int64(s.get(), 1, id);
  if (sqlite3_step(s.get()) != SQLITE_DONE) return fail(error), std::nullopt;
  // Counts the rows of the DELETE just run. An unknown id gives false, yet the transaction is open
  // by then and hasChanges() reports true.
  return sqlite3_changes(db_) > 0;
}

int64_t AnalyticsStoreContext::countHits(AnalyticsError* error) {
  Statement s(db_, "SELECT count(*) FROM AnalyticsHit");
  if (!s.ok() || sqlite3_step(s.get()) != SQLITE_ROW) {
    fail(error);
    return -1;
  }
  return sqlite3_column_int64(s.get(), 0);
}

std::optional<AnalyticsStoredProperty> AnalyticsStoreContext::property(const std::string& name, AnalyticsError* error) {
  Statement s(db_, "SELECT string, number FROM AnalyticsProperty WHERE name = ? LIMIT 1");
  if (!s.ok()) return fail(error), std::nullopt;
  sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(s.get());
  // A missing property and a failure both return nothing; only the failure fills in error, which
  // is what tells them apart.
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) return fail(error), std::nullopt;
  AnalyticsStoredProperty p;
  p.string = columnText(s.get(), 0);
  if (sqlite3_column_type(s.get(), 1) != SQLITE_NULL) p.number = sqlite3_column_int64(s.get(), 1);
  return p;
}

// Looks the name up first, then updates that row or inserts a new one, both inside the same
// transaction.
bool AnalyticsStoreContext::setProperty(const std::string& name, const AnalyticsStoredProperty& value,
                                        AnalyticsError* error) {
  if (!begin(error)) return false;
  Statement find(db_, "SELECT id FROM AnalyticsProperty WHERE name = ? LIMIT 1");
  if (!find.ok()) return fail(error), false;
  sqlite3_bind_text(find.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(find.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(error), false;
  bool exists = rc == SQLITE_ROW;
  int64_t id = exists ? sqlite3_column_int64(find.get(), 0) : 0;
  // Both statements take the string and the number as parameters 1 and 2, so that binding is
  // shared. Parameter 3 is the row id for the update and the name for the insert; an update leaves
  // the stored analyticsVersion as it was.
  Statement write(db_, exists ? "UPDATE AnalyticsProperty SET string = ?, number = ? WHERE id = ?"
                              : "INSERT INTO AnalyticsProperty (string, number, name, analyticsVersion) "
                                "VALUES (?, ?, ?, ?)");
  if (!write.ok()) return fail(error), false;
  if (value.string) {
    sqlite3_bind_text(write.get(), 1, value.string->data(), static_cast<int>(value.string->size()), SQLITE_TRANSIENT);
  } else {
    // An absent part is written as NULL, so the new value replaces both columns. Setting only the
    // number 7 on a row that held a string clears the string.
    sqlite3_bind_null(write.get(), 1);
  }
  if (value.number) {
    sqlite3_bind_int64(write.get(), 2, *value.number);
  } else {
    sqlite3_bind_null(write.get(), 2);
  }
  if (exists) {
    sqlite3_bind_int64(write.get(), 3, id);
  } else {
    sqlite3_bind_text(write.get(), 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    // SQLITE_STATIC means no copy is made, so this text has to stay in place until the statement
    // is finalised.
    sqlite3_bind_text(write.get(), 4, kAnalyticsVersion, -1, SQLITE_STATIC);
  }
  if (sqlite3_step(write.get()) != SQLITE_DONE) return fail(error), false;
  return true;
}

}  // namespace velmora
