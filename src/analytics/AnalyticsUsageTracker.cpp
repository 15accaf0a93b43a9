/*
 * Collects one letter per tracked API call, in call order, until a hit takes the whole sequence
 * away. The state is shared by all trackers of the process, so the sequence a hit carries may
 * include calls made on other trackers or before any tracker existed.
 */
#include "analytics/AnalyticsUsageTracker.h"

#include <map>
#include <mutex>

namespace velmora {
namespace {

struct UsageState {
  std::mutex mutex;
  std::string sequence;
  // Constant after construction, so it is searched without the mutex, which guards only the
  // sequence. The transparent comparator allows a search by string_view without building a string.
  const std::map<std::string, char, std::less<>> letters{
      {"set:forKey:", 'A'},
      {"setAll:", 'B'},
      {"dictionaryGet:", 'C'},
      {"setCampaignParametersFromUrl:", 'D'},
      {"get:", 'J'},
      {"set:value:", 'K'},
      {"send:", 'L'},
      {"setTrackUncaughtExceptions:", 'e'},
      {"trackUncaughtExceptions", 'f'},
      {"createTransactionWithId:affiliation:revenue:tax:shipping:currencyCode:", 'g'},
      {"createExceptionWithDescription:withFatal:", 'h'},
      {"createTimingWithCategory:interval:name:label:", 'j'},
      {"createSocialWithNetwork:action:target:", 'k'},
      {"trackerWithName:trackingId:", 'n'},
      {"defaultTracker", 'o'},
      {"setDefaultTracker:", 'p'},
      {"setOptOut:", 'q'},
      {"optOut", 'r'},
      {"dispatch", 's'},
      {"setDispatchInterval:", 't'},
      {"createEventWithCategory:action:label:value:", 'y'},
      {"createItemWithTransactionId:name:sku:category:price:quantity:currencyCode:", 'z'},
      {"setDryRun:", '2'},
      {"dryRun", '3'},
      {"setLogger:", '4'},
      {"removeTrackerByName:", '7'},
      {"createScreenView", '9'},
      {"createAppView", '-'},
  };
};

UsageState& usageState() {
  // Never deleted, so calls made while static objects are being destroyed still find it.
  static UsageState& s = *new UsageState;
  return s;
}

}  // namespace

void AnalyticsUsageTracker::trackAction(std::string_view operationName) {
  UsageState& s = usageState();
  auto it = s.letters.find(operationName);
  // A name without a letter is ignored. Repeated calls are not merged: two sets and a send add
  // "KKL".
  if (it == s.letters.end()) return;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.sequence.push_back(it->second);
}

void AnalyticsUsageTracker::trackTarget(const void*, std::string_view operationName) { trackAction(operationName); }

std::string AnalyticsUsageTracker::getUsageSequence() {
  UsageState& s = usageState();
  std::string taken;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Reading and clearing happen under one lock, so no letter is lost or reported twice. After
    // "K" and "L" the result is ".KL", and a call right after that gives an empty string without
    // the dot.
    taken.swap(s.sequence);
  }
  return taken.empty() ? std::string() : "." + taken;
}

}  // namespace velmora
