/*
 * Keeps unsent hits and client properties in two SQLite stores whose contexts are used on the
 * analytics thread. Public operations wrap their work in a task for performBlockAndWait, which
 * runs it in place on that thread or posts it and waits. Set-up opens both stores and decides
 * which one hits are read from; save() moves reading on to the current store once the old one is
 * empty. Property values are also held in memory under a mutex, so getters read them there while
 * setters update memory first and then the file.
 */
#include "analytics/AnalyticsDataStore.h"

#include <nlohmann/json.hpp>
#include <typeinfo>

#include "analytics/AnalyticsClock.h"
#include "analytics/AnalyticsExceptionParser.h"
#include "analytics/AnalyticsHitUtil.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsThread.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace velmora {
namespace {

constexpr double kStaleHitAge = 2592000.0;  // 30 days, in seconds

// Gives a number the text form used for hit parameters: true becomes "1" and the integer 42
// becomes "42".
std::string numberText(const Value& v) {
  if (v.isBool()) return v.toBool() ? "1" : "0";
  if (v.isInteger()) return std::to_string(v.toInteger());
  return analyticsDecimalText(v.toDouble());
}

// A keyed archive of a dictionary: either the dictionary itself as a binary property
// list, or an archiver's object graph ({"$top": {"root": UID}, "$objects": [...]}).
std::optional<Value::Dictionary> unarchiveDictionary(const std::string& bytes) {
  Result<Value> parsed = parseBinaryPropertyList(bytes);
  if (!parsed) parsed = parsePropertyList(bytes);
  if (!parsed) return std::nullopt;
  const Value& root = parsed.value();
  if (!root.isDictionary()) return std::nullopt;
  // Without both archiver keys the dictionary is taken to be the payload itself and returned as it
  // is.
  if (!root["$objects"].isArray() || !root["$top"].isDictionary()) return root.dictionary();
  const Value::Array& objects = root["$objects"].array();
  // Resolves a reference such as {"CF$UID": 3} to objects[3]. Anything that is not a reference, or
  // an index out of range, gives null, so a damaged archive cannot cause a read outside the array.
  auto deref = [&](const Value& uid) -> const Value* {
    if (!uid["CF$UID"].isInteger()) return nullptr;
    int64_t i = uid["CF$UID"].toInteger();
    if (i < 0 || static_cast<size_t>(i) >= objects.size()) return nullptr;
    return &objects[static_cast<size_t>(i)];
  };
  const Value* dict = deref(root["$top"]["root"]);
  if (!dict || !dict->isDictionary()) return std::nullopt;
  const Value& keys = (*dict)["NS.keys"];
  const Value& values = (*dict)["NS.objects"];
  // Keys and values are parallel arrays matched by position, so unequal lengths make the whole
  // archive unreadable.
  if (!keys.isArray() || !values.isArray() || keys.size() != values.size()) return std::nullopt;
  Value::Dictionary out;
  for (size_t i = 0; i < keys.size(); ++i) {
    const Value* k = deref(keys[i]);
    const Value* v = deref(values[i]);
    // A pair with a dangling reference or a non-string key is skipped while the others are kept.
    // Values are resolved one level deep only.
    if (!k || !k->isString() || !v) continue;
    out.set(k->string(), *v);
  }
  return out;
}

}  // namespace

// start() is separate from the constructor because weak_from_this() yields nothing until a
// shared_ptr owns the object.
std::shared_ptr<AnalyticsDataStore> AnalyticsDataStore::dataStore() {
  std::shared_ptr<AnalyticsDataStore> store(new AnalyticsDataStore());
  store->start();
  return store;
}

std::string AnalyticsDataStore::databaseFullPath(const std::string& name) {
  std::string library = Paths::library();
  if (library.empty()) return {};
  return library + "/" + name;
}

AnalyticsDataStore::AnalyticsDataStore() = default;

AnalyticsDataStore::~AnalyticsDataStore() {
  resignObserver_.reset();
  terminateObserver_.reset();
  // The store files close on the analytics thread, after the tasks posted before.
  auto old = std::make_shared<std::unique_ptr<AnalyticsStoreContext>>(std::move(oldContext_));
  // The shared holders make the lambda below copyable, which capturing a unique_ptr directly would
  // not.
  auto current = std::make_shared<std::unique_ptr<AnalyticsStoreContext>>(std::move(context_));
  if (isOnAnalyticsThread()) return;
  analyticsThread().post([old, current] {});
}

void AnalyticsDataStore::start() {
  // The observers and the posted set-up hold only a weak reference, so they do not keep the store
  // alive. If it is destroyed first, they do nothing.
  std::weak_ptr<AnalyticsDataStore> weak = weak_from_this();
  auto onExit = [weak](const Notification&) {
    if (auto self = weak.lock()) self->onExit();
  };
  resignObserver_ =
      NotificationCenter::defaultCenter().addObserver(kApplicationWillResignActiveNotification, nullptr, onExit);
  terminateObserver_ =
      NotificationCenter::defaultCenter().addObserver(kApplicationWillTerminateNotification, nullptr, onExit);
  analyticsThread().post([weak] {
    if (auto self = weak.lock()) self->setUpCoreData();
  });
}

// Opens a store, and on failure deletes its files and tries once more with an empty one, which
// gives up the rows the file held. A null result means the second attempt failed too, or there was
// no path; callers must check for it.
std::unique_ptr<AnalyticsStoreContext> AnalyticsDataStore::contextWithModel(const AnalyticsModel& model,
                                                                            const std::string& path) {
  if (path.empty()) {
    ANALYTICS_LOG_ERROR("Error creating database with URL %s: %s", path.c_str(), "no Library folder");
    return nullptr;
  }
  AnalyticsError error;
  std::unique_ptr<AnalyticsStoreContext> context = AnalyticsStoreContext::open(path, model, &error);
  if (context) return context;
  // A file that is not a store of this layout is replaced by an empty one.
  AnalyticsStoreContext::removeStoreFiles(path);
  ANALYTICS_LOG_WARNING("Corrupted database with URL file://%s: %s", path.c_str(),
                        AnalyticsUtil::descriptionFromError(&error)->c_str());
  // Cleared so that a second failure is not reported with the details of the first.
  error = AnalyticsError{};
  context = AnalyticsStoreContext::open(path, model, &error);
  if (!context) {
    ANALYTICS_LOG_ERROR("Error creating database with URL file://%s: %s", path.c_str(),
                        AnalyticsUtil::descriptionFromError(&error)->c_str());
  }
  return context;
}

// Picks the store that hits are fetched and deleted from. Null means there is none to work on, and
// performBlockAndWait then skips its task.
AnalyticsStoreContext* AnalyticsDataStore::currentContext() const {
  if (readingOldStore_ && oldContext_) return oldContext_.get();
  return context_.get();
}

// The order matters: both stores must be open and the reading store chosen before the first
// readProperty, because that goes through performBlockAndWait, which needs a current context.
// Being on the analytics thread already, those nested calls run at once. The set-up flag is raised
// only if both stores opened, so a later call after a failure tries again.
bool AnalyticsDataStore::setUpCoreData() {
  if (setUp_.load()) return true;
  oldContext_ = contextWithModel(AnalyticsCoreDataUtil::oldModel(), databaseFullPath(kAnalyticsOldStoreName));
  context_ = contextWithModel(AnalyticsCoreDataUtil::model(), databaseFullPath(kAnalyticsCurrentStoreName));
  readingOldStore_ = false;
  if (oldContext_) {
    AnalyticsError error;
    // Anything but zero selects the old store, including the negative count that hitCount treats
    // as a failed one.
    if (oldContext_->countHits(&error) != 0) {
      readingOldStore_ = true;
      AnalyticsError staleError;
      if (!removeStaleHits(*oldContext_, staleError)) {
        ANALYTICS_LOG_ERROR("Datastore error: %s", AnalyticsUtil::descriptionFromError(&staleError)->c_str());
      }
    }
  }
  std::optional<AnalyticsStoredProperty> clientId = readProperty("ClientId");
  // The mutex is held only in the first branch. setClientId locks it itself, and std::mutex may
  // not be locked twice by one thread.
  if (clientId && clientId->string && !clientId->string->empty()) {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    clientId_ = clientId->string;
  } else {
    setClientId(AnalyticsHitUtil::generateClientId());
  }
  std::optional<AnalyticsStoredProperty> idfa = readProperty("idfa");
  std::optional<AnalyticsStoredProperty> changes = readProperty("numChanges");
  std::optional<AnalyticsStoredProperty> changeTS = readProperty("changeTS");
  {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    // A missing row, or one without the expected kind of value, leaves no hashed value and zero
    // for both numbers.
    hashedIdfa_ = idfa ? idfa->string : std::nullopt;
    idfaChangeCount_ = changes && changes->number ? *changes->number : 0;
    lastChangeTimeStamp_ = changeTS && changeTS->number ? *changeTS->number : 0;
  }
  bool ok = oldContext_ && context_;
  if (!ok) ANALYTICS_LOG_ERROR("Can not setup Core Data stack");
  setUp_.store(ok);
  return ok;
}

// Turns an exception thrown by a task into an ordinary failure with code -1 and the exception's
// description. Only types derived from std::exception are caught.
bool AnalyticsDataStore::runTask(const Task& task, AnalyticsError& error) {
  try {
    return task(error);
  } catch (const std::exception& e) {
    // Library failures inside a task do not leave the store.
    AnalyticsException failure{AnalyticsExceptionParser::demangle(typeid(e).name()), e.what(), {}};
    error = AnalyticsError{kAnalyticsSQLiteErrorDomain,
                           -1,
                           e.what(),
                           {{"exception", AnalyticsUtil::descriptionFromException(&failure).value_or("")}}};
    return false;
  }
}

// On the analytics thread the task runs in place, because posting and then waiting there would
// block on itself. That is what lets tasks nest, as when save() calls deleteExcessHits, which
// calls hitCount. Capturing locals by reference works because the caller stays here until the body
// is done.
bool AnalyticsDataStore::performBlockAndWait(const Task& task, AnalyticsError* error) {
  bool ran = false, succeeded = false;
  AnalyticsError taskError;
  auto body = [&] {
    // Checked inside the body because the contexts and readingOldStore_ may be read on the
    // analytics thread only.
    if (!currentContext()) return;
    ran = true;
    succeeded = runTask(task, taskError);
  };
  if (isOnAnalyticsThread()) {
    body();
  } else {
    analyticsThread().postAndWait(body);
  }
  // A task that never ran is not a failed one: the caller then gets false with an empty error and
  // nothing is logged.
  bool failed = ran && !succeeded;
  if (error) {
    *error = failed ? taskError : AnalyticsError{};
  } else if (failed) {
    ANALYTICS_LOG_ERROR("Datastore error: %s", AnalyticsUtil::descriptionFromError(&taskError)->c_str());
  }
  return ran && succeeded;
}

// A parameter without a value is written as null so that its key survives the round trip: a = "x"
// with b unset becomes {"a":"x","b":null}.
std::string AnalyticsDataStore::encodeParameters(const HitParameters& parameters) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : parameters) {
    object[key] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  }
  // The replace handler puts U+FFFD in place of invalid UTF-8; the default handler would throw and
  // the hit would not be stored.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Parsing runs with exceptions off, so bad text gives a discarded value and no result. Numbers and
// booleans are turned into text, 1.5 to "1.5" and true to "1", while arrays and nested objects are
// left out.
std::optional<HitParameters> AnalyticsDataStore::decodeParameters(const std::string& text) {
  nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::nullopt;
  HitParameters parameters;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const nlohmann::json& v = it.value();
    if (v.is_string()) {
      parameters[it.key()] = v.get<std::string>();
    } else if (v.is_null()) {
      parameters[it.key()] = std::nullopt;
    } else if (v.is_number() || v.is_boolean()) {
      parameters[it.key()] = v.is_boolean() ? (v.get<bool>() ? "1" : "0") : v.dump();
    }
  }
  return parameters;
}

// Converts the archived dictionary to the current parameter form, so a key "name" becomes "&name".
// Values that are not strings, numbers or null are dropped; an archive that cannot be decoded
// gives nullopt, and fetchHitsWithLimit then deletes the row.
std::optional<HitParameters> AnalyticsDataStore::oldHitParameters(const AnalyticsStoredHit& hit) {
  std::optional<Value::Dictionary> archived = unarchiveDictionary(hit.parametersData);
  if (!archived) return std::nullopt;
  HitParameters parameters;
  for (const auto& [key, value] : *archived) {
    std::string name(1, '&');
    name.append(key);
    if (value.isString()) {
      parameters[name] = value.string();
    } else if (value.isNumber()) {
      parameters[name] = numberText(value);
    } else if (value.isNull()) {
      parameters[name] = std::nullopt;
    }
  }
  if (hit.dispatchUrl.rfind("http:", 0) == 0) parameters.insert_or_assign("useSecure", HitValue(std::in_place, 1, '0'));
  parameters["analyticsVersion"] = hit.analyticsVersion;
  return parameters;
}

std::optional<HitDescription> AnalyticsDataStore::describe(const AnalyticsStoredHit& hit, bool old) const {
  std::optional<HitParameters> parameters = old ? oldHitParameters(hit) : decodeParameters(hit.parameters);
  if (!parameters) return std::nullopt;
  HitDescription d;
  d.timestamp = hit.timestamp;
  d.parameters = std::move(*parameters);
  // Both files number their rows on their own, so the id carries the schema version as well: row 7
  // is {2, 7} in the old store and {3, 7} in the current one.
  d.objectID = AnalyticsHitId{
      old ? AnalyticsCoreDataUtil::kOldSchemaVersion : AnalyticsCoreDataUtil::kCurrentSchemaVersion, hit.id};
  return d;
}

// The time and the encoded text are fixed on the calling thread, so a hit without a timestamp gets
// the time of this call, not the time its task runs.
void AnalyticsDataStore::addHit(const AnalyticsHitToStore& hit) {
  double timestamp = hit.timestamp.value_or(analyticsNowSince1970());
  std::string parameters = encodeParameters(hit.parameters);
  performBlockAndWait(
      [&](AnalyticsError& error) {
        // New hits always go to the current file, never to the old one.
        if (!context_) {
          error = AnalyticsError{kAnalyticsSQLiteErrorDomain, 14, "the current store is not open", {}};
          return false;
        }
        return context_->insertHit(timestamp, parameters, &error).has_value();
      },
      nullptr);
}

// Hits come from one store at a time, so the list may be shorter than the limit while the current
// store still holds more. Nullopt means the fetch failed or there was no store; an empty list
// means nothing readable was found.
std::optional<std::vector<HitDescription>> AnalyticsDataStore::fetchHitsWithLimit(size_t limit, AnalyticsError* error) {
  std::optional<std::vector<HitDescription>> result;
  performBlockAndWait(
      [&](AnalyticsError& taskError) {
        AnalyticsStoreContext* context = currentContext();
        // The context is not null here, since performBlockAndWait checked it, so a missing old
        // store cannot compare equal.
        bool old = context == oldContext_.get();
        std::optional<std::vector<AnalyticsStoredHit>> rows = context->fetchHits(limit, &taskError);
        if (!rows) return false;
        std::vector<HitDescription> hits;
        for (const AnalyticsStoredHit& row : *rows) {
          std::optional<HitDescription> d = describe(row, old);
          if (d) {
            hits.push_back(std::move(*d));
          } else {
            // A row that cannot be read is never sendable: it goes now.
            ANALYTICS_LOG_WARNING("Dropping unreadable stored hit %lld", static_cast<long long>(row.id));
            // A failure to delete is ignored, so one bad row does not hold back the readable hits.
            context->deleteHit(row.id, nullptr);
          }
        }
        result = std::move(hits);
        return true;
      },
      error);
  return result;
}

// Ids of the store not being read are skipped without making the call fail. The first failed
// delete ends the loop, and deletes made before it are not undone.
bool AnalyticsDataStore::deleteHitsWithIds(const std::vector<AnalyticsHitId>& ids, AnalyticsError* error) {
  return performBlockAndWait(
      [&](AnalyticsError& taskError) {
        AnalyticsStoreContext* context = currentContext();
        int store = context == oldContext_.get() ? AnalyticsCoreDataUtil::kOldSchemaVersion
                                                 : AnalyticsCoreDataUtil::kCurrentSchemaVersion;
        for (const AnalyticsHitId& id : ids) {
          // An identifier of the other file is not found in this one.
          if (id.store != store) continue;
          if (!context->deleteHit(id.row, &taskError)) return false;
        }
        return true;
      },
      error);
}

bool AnalyticsDataStore::deleteAllHits(AnalyticsError* error) {
  return performBlockAndWait(
      [&](AnalyticsError& taskError) {
        // Covers both stores whichever one is being read, unlike deleteHitsWithIds.
        for (AnalyticsStoreContext* context : {oldContext_.get(), context_.get()}) {
          if (!context) continue;
          std::optional<std::vector<int64_t>> ids = context->allHitIds(&taskError);
          if (!ids) return false;
          for (int64_t id : *ids) {
            if (!context->deleteHit(id, &taskError)) return false;
          }
        }
        return true;
      },
      error);
}

// The flag separates two cases in which performBlockAndWait returns false: no store, which counts
// as 0, and a failed count, which gives -1. While the old store is being read both are added, so
// 40 old and 5 new hits give 45.
int64_t AnalyticsDataStore::hitCount(AnalyticsError* error) {
  int64_t count = 0;
  bool ran = false;
  bool ok = performBlockAndWait(
      [&](AnalyticsError& taskError) {
        ran = true;
        count = context_ ? context_->countHits(&taskError) : -1;
        if (count < 0) return false;
        if (readingOldStore_ && oldContext_) {
          int64_t old = oldContext_->countHits(&taskError);
          if (old < 0) return false;
          count += old;
        }
        return true;
      },
      error);
  if (!ran) return 0;  // no store: nothing waits
  return ok ? count : -1;
}

// Removes hits dated at or before the cutoff: at time 1700000000 that is 1697408000. It is called
// directly during set-up, already on the analytics thread, and saves its own deletes.
bool AnalyticsDataStore::removeStaleHits(AnalyticsStoreContext& context, AnalyticsError& error) {
  double cutoff = analyticsNowSince1970() - kStaleHitAge;
  std::optional<std::vector<int64_t>> ids = context.hitIdsNotLaterThan(cutoff, &error);
  if (!ids) return false;
  for (int64_t id : *ids) {
    if (!context.deleteHit(id, &error)) return false;
  }
  return context.save(&error);
}

// Trims the store to the maximum, where 0 means no limit: with a maximum of 2000 and 2030 hits, 30
// are fetched and deleted. Fetch and delete use the same current store, so the ids match, but a
// single call removes no more than that store holds. A failed count returns true so that it does
// not stop the save.
bool AnalyticsDataStore::deleteExcessHits(AnalyticsError& error) {
  uint32_t max = maxHitCount();
  if (max == 0) return true;
  AnalyticsError countError;
  int64_t count = hitCount(&countError);
  if (count < 0 || count <= static_cast<int64_t>(max)) return true;
  ANALYTICS_LOG_VERBOSE("Deleting excess hits.");
  std::optional<std::vector<HitDescription>> oldest =
      fetchHitsWithLimit(static_cast<size_t>(count - static_cast<int64_t>(max)), &error);
  if (!oldest) return false;
  std::vector<AnalyticsHitId> ids;
  for (const auto& hit : *oldest) ids.push_back(hit.objectID);
  return deleteHitsWithIds(ids, &error);
}

// Trimming comes before the two saves so that its deletes are written along with the pending
// changes. With no changes in either store nothing is trimmed or written.
bool AnalyticsDataStore::save(AnalyticsError* error) {
  return performBlockAndWait(
      [&](AnalyticsError& taskError) {
        bool oldChanges = oldContext_ && oldContext_->hasChanges();
        bool changes = context_ && context_->hasChanges();
        if (!oldChanges && !changes) return true;
        if (!deleteExcessHits(taskError)) return false;
        if (context_ && !context_->save(&taskError)) return false;
        if (oldContext_ && !oldContext_->save(&taskError)) return false;
        if (readingOldStore_ && oldContext_) {
          AnalyticsError countError;
          // Checked only after the old store has been saved, so reading moves on once its removals
          // are written. Only set-up turns the flag on.
          if (oldContext_->countHits(&countError) == 0) readingOldStore_ = false;
        }
        return true;
      },
      error);
}

// save() waits for the analytics thread, so the attempt to write pending hits is over when this
// returns. A task error is logged, as no error place is given.
void AnalyticsDataStore::onExit() { save(nullptr); }

// The value stays empty if the property store is not open or the task does not run, so callers see
// one kind of absence.
std::optional<AnalyticsStoredProperty> AnalyticsDataStore::readProperty(const std::string& name) {
  std::optional<AnalyticsStoredProperty> value;
  performBlockAndWait(
      [&](AnalyticsError&) {
        // Read errors count as an absent property.
        if (oldContext_) value = oldContext_->property(name, nullptr);
        return true;
      },
      nullptr);
  return value;
}

// Saves at once, so a property does not wait for the next save() as hits do.
void AnalyticsDataStore::writeProperty(const std::string& name, AnalyticsStoredProperty value) {
  performBlockAndWait(
      [&](AnalyticsError& error) {
        if (!oldContext_) {
          error = AnalyticsError{kAnalyticsSQLiteErrorDomain, 14, "the property store is not open", {}};
          return false;
        }
        if (!oldContext_->setProperty(name, value, &error)) return false;
        return oldContext_->save(&error);
      },
      nullptr);
}

// The empty task returns only after the tasks posted before it, set-up included. On the analytics
// thread it runs in place and waits for nothing.
void AnalyticsDataStore::waitForSetUp() {
  performBlockAndWait([](AnalyticsError&) { return true; }, nullptr);
}

// A cached id is returned without waiting for the analytics thread. Otherwise the lock is released
// before the wait, because set-up takes the same mutex and would deadlock with this call.
std::optional<std::string> AnalyticsDataStore::clientId() {
  {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    if (clientId_) return clientId_;
  }
  waitForSetUp();
  std::lock_guard<std::mutex> lock(memoryMutex_);
  return clientId_;
}

// The lock ends before writeProperty for the same reason: that call may wait behind set-up. If the
// write fails, the new id still stands in memory.
void AnalyticsDataStore::setClientId(const std::string& clientId) {
  {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    clientId_ = clientId;
  }
  writeProperty("ClientId", {clientId, std::nullopt});
}

// There is no shortcut as in clientId(), since an empty value may mean either not loaded yet or
// not stored.
std::optional<std::string> AnalyticsDataStore::hashedIdfa() {
  waitForSetUp();
  std::lock_guard<std::mutex> lock(memoryMutex_);
  return hashedIdfa_;
}

void AnalyticsDataStore::setHashedIdfa(const std::string& hashedIdfa) {
  {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    hashedIdfa_ = hashedIdfa;
  }
  writeProperty("idfa", {hashedIdfa, std::nullopt});
}

// Waits each time because 0 is both the initial value and a valid count.
int64_t AnalyticsDataStore::idfaChangeCount() {
  waitForSetUp();
  std::lock_guard<std::mutex> lock(memoryMutex_);
  return idfaChangeCount_;
}

void AnalyticsDataStore::setIdfaChangeCount(int64_t count) {
  {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    idfaChangeCount_ = count;
  }
  // Counts go in the number field and leave the string empty, which is the field set-up reads them
  // back from.
  writeProperty("numChanges", {std::nullopt, count});
}

int64_t AnalyticsDataStore::lastChangeTimeStamp() {
  waitForSetUp();
  std::lock_guard<std::mutex> lock(memoryMutex_);
  return lastChangeTimeStamp_;
}

// Follows the same order as the other setters: memory under the lock, then the file without it.
void AnalyticsDataStore::setLastChangeTimeStamp(int64_t seconds) {
  {
    std::lock_guard<std::mutex> lock(memoryMutex_);
    lastChangeTimeStamp_ = seconds;
  }
  writeProperty("changeTS", {std::nullopt, seconds});
}

}  // namespace velmora
