/*
 * Assembles the parameters of one hit. The factories store a hit type under "&t" and then their
 * arguments under fixed names, turning a missing argument into a null marker instead of leaving
 * its name out. Later setters write into the same map, so the last value for a name wins.
 * E-commerce objects are kept apart as shared pointers and become parameters only in build(),
 * which overlays them on a copy of the map. The public methods defined here record their use
 * first, except analytics_exceptionWithDescription.
 */
#include "analytics/AnalyticsDictionaryBuilder.h"

#include "analytics/AnalyticsFields.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsStringUtil.h"
#include "analytics/AnalyticsUsageTracker.h"

namespace velmora {
namespace {

// Goes through analytics_set and not set(), so that a factory call is recorded once, under its own
// name.
AnalyticsDictionaryBuilder withType(const char* type) {
  AnalyticsDictionaryBuilder builder;
  builder.analytics_set(std::string(type), "&t");
  return builder;
}

// Where both maps hold a name, the entry of from wins, even when it is a null marker; names found
// only in into stay.
void merge(HitParameters& into, const HitParameters& from) {
  for (const auto& [k, v] : from) into[k] = v;
}

}  // namespace

AnalyticsDictionaryBuilder AnalyticsDictionaryBuilder::createScreenView() {
  AnalyticsUsageTracker::trackAction("createScreenView");
  return withType("screenview");
}

// Gives the same "screenview" hit as createScreenView; only the recorded action differs.
AnalyticsDictionaryBuilder AnalyticsDictionaryBuilder::createAppView() {
  AnalyticsUsageTracker::trackAction("createAppView");
  return withType("screenview");
}

AnalyticsDictionaryBuilder AnalyticsDictionaryBuilder::createEventWithCategory(OptionalText category,
                                                                               OptionalText action, OptionalText label,
                                                                               AnalyticsNumber value) {
  AnalyticsUsageTracker::trackAction("createEventWithCategory:action:label:value:");
  AnalyticsDictionaryBuilder b = withType("event");
  b.analytics_set(valueForString(category), "&ec");
  b.analytics_set(valueForString(action), "&ea");
  b.analytics_set(valueForString(label), "&el");
  // An event without a value still gets an "&ev" entry, holding the null marker; a value of 5 is
  // stored as "5".
  b.analytics_set(valueForNumber(value), "&ev");
  return b;
}

AnalyticsDictionaryBuilder AnalyticsDictionaryBuilder::createExceptionWithDescription(OptionalText description,
                                                                                      AnalyticsNumber fatal) {
  AnalyticsUsageTracker::trackAction("createExceptionWithDescription:withFatal:");
  // The usage is recorded here and not in the shared body, because that body must also serve
  // callers that leave no usage record.
  return analytics_exceptionWithDescription(std::move(description), fatal);
}

AnalyticsDictionaryBuilder AnalyticsDictionaryBuilder::analytics_exceptionWithDescription(OptionalText description,
                                                                                          AnalyticsNumber fatal) {
  AnalyticsDictionaryBuilder b = withType("exception");
  b.analytics_set(valueForString(description), "&exd");
  // A fatal of true is stored as "1" and false as "0"; none gives the null marker and so stays
  // distinct from false.
  b.analytics_set(valueForNumber(fatal), "&exf");
  return b;
}

AnalyticsDictionaryBuilder AnalyticsDictionaryBuilder::createTimingWithCategory(OptionalText category,
                                                                                AnalyticsNumber interval,
                                                                                OptionalText name, OptionalText label) {
  AnalyticsUsageTracker::trackAction("createTimingWithCategory:interval:name:label:");
  AnalyticsDictionaryBuilder b = withType("timing");
  b.analytics_set(valueForString(category), "&utc");
  // The interval is stored as given, without unit conversion: 250 becomes "250".
  b.analytics_set(valueForNumber(interval), "&utt");
  b.analytics_set(valueForString(name), "&utv");
  b.analytics_set(valueForString(label), "&utl");
  return b;
}

AnalyticsDictionaryBuilder AnalyticsDictionaryBuilder::createSocialWithNetwork(OptionalText network,
                                                                               OptionalText action,
                                                                               OptionalText target) {
  AnalyticsUsageTracker::trackAction("createSocialWithNetwork:action:target:");
  AnalyticsDictionaryBuilder b = withType("social");
  b.analytics_set(valueForString(network), "&sn");
  b.analytics_set(valueForString(action), "&sa");
  b.analytics_set(valueForString(target), "&st");
  return b;
}

AnalyticsDictionaryBuilder AnalyticsDictionaryBuilder::createTransactionWithId(
    OptionalText transactionId, OptionalText affiliation, AnalyticsNumber revenue, AnalyticsNumber tax,
    AnalyticsNumber shipping, OptionalText currencyCode) {
  AnalyticsUsageTracker::trackAction("createTransactionWithId:affiliation:revenue:tax:shipping:currencyCode:");
  AnalyticsDictionaryBuilder b = withType("transaction");
  // Items carry their transaction id under this same name, so both hits need the same id to belong
  // together.
  b.analytics_set(valueForString(transactionId), "&ti");
  b.analytics_set(valueForString(affiliation), "&ta");
  b.analytics_set(valueForNumber(revenue), "&tr");
  b.analytics_set(valueForNumber(tax), "&tt");
  b.analytics_set(valueForNumber(shipping), "&ts");
  b.analytics_set(valueForString(currencyCode), "&cu");
  return b;
}

AnalyticsDictionaryBuilder AnalyticsDictionaryBuilder::createItemWithTransactionId(
    OptionalText transactionId, OptionalText name, OptionalText sku, OptionalText category, AnalyticsNumber price,
    AnalyticsNumber quantity, OptionalText currencyCode) {
  AnalyticsUsageTracker::trackAction("createItemWithTransactionId:name:sku:category:price:quantity:currencyCode:");
  AnalyticsDictionaryBuilder b = withType("item");
  b.analytics_set(valueForString(transactionId), "&ti");
  b.analytics_set(valueForString(name), "&in");
  // The names do not follow the arguments by first letter: the sku goes under "&ic" and the
  // category under "&iv".
  b.analytics_set(valueForString(sku), "&ic");
  b.analytics_set(valueForString(category), "&iv");
  b.analytics_set(valueForNumber(price), "&ip");
  b.analytics_set(valueForNumber(quantity), "&iq");
  b.analytics_set(valueForString(currencyCode), "&cu");
  return b;
}

AnalyticsDictionaryBuilder& AnalyticsDictionaryBuilder::set(HitValue value, std::optional<std::string_view> key) {
  AnalyticsUsageTracker::trackAction("set:forKey:");
  // Only an absent key is refused; an empty one is present and gets stored. An absent value is no
  // error: it puts the null marker under the key, replacing the earlier value.
  if (!key) {
    analyticsLogPlain(kAnalyticsLogLevelWarning, "nil key not allowed in setString");
    return *this;
  }
  analytics_set(std::move(value), *key);
  return *this;
}

// Adds to the stored parameters instead of replacing them all, as setParameters does; entries with
// the same name are overwritten.
AnalyticsDictionaryBuilder& AnalyticsDictionaryBuilder::setAll(const HitParameters& parameters) {
  AnalyticsUsageTracker::trackAction("setAll:");
  // Names and values are typed: every entry is a name with a string or the null marker.
  merge(parameters_, parameters);
  return *this;
}

// Looks only at the plain parameters. Values from products, promotions, impressions or the product
// action do not show up here, since they first exist in the result of build().
std::optional<std::string> AnalyticsDictionaryBuilder::get(std::string_view key) const {
  AnalyticsUsageTracker::trackAction("dictionaryGet:");
  auto it = parameters_.find(std::string(key));
  if (it == parameters_.end()) {
    analyticsLogPlain(kAnalyticsLogLevelWarning, "Unexpected type in Builder: (null)");
    return std::nullopt;
  }
  return it->second;
}

AnalyticsDictionaryBuilder& AnalyticsDictionaryBuilder::setCampaignParametersFromUrl(std::string_view url) {
  AnalyticsUsageTracker::trackAction("setCampaignParametersFromUrl:");
  std::string query = AnalyticsStringUtil::urlParams(url);
  // If urlParams yields nothing, the whole text is decoded as though it were the query itself.
  if (query.empty()) query = std::string(url);
  std::map<std::string, std::string> decoded = AnalyticsStringUtil::decodeParametersFromQuery(query);
  static const std::pair<const char*, const char*> kCampaign[] = {
      {"&gclid", "gclid"},   {"&dclid", "dclid"},    {"&gmob_t", "gmob_t"},
      {"&cs", "utm_source"}, {"&cm", "utm_medium"},  {"&cn", "utm_campaign"},
      {"&ck", "utm_term"},   {"&cc", "utm_content"}, {"&ci", "utm_id"},
  };
  // Every name in the table is written on each call, so a second call leaves no campaign value of
  // the first behind. With only utm_source=news decoded, "&cs" becomes "news" and the other eight
  // names get the null marker.
  for (const auto& [parameter, queryName] : kCampaign) {
    auto it = decoded.find(queryName);
    analytics_set(it == decoded.end() ? HitValue() : HitValue(it->second), parameter);
  }
  return *this;
}

AnalyticsDictionaryBuilder& AnalyticsDictionaryBuilder::setProductAction(
    std::shared_ptr<const AnalyticsEcommerceProductAction> action) {
  AnalyticsUsageTracker::trackAction("setProductAction:");
  // A hit has one product action: a later call replaces the earlier one, and a null pointer
  // removes it.
  pAction_ = std::move(action);
  return *this;
}

AnalyticsDictionaryBuilder& AnalyticsDictionaryBuilder::addProduct(
    std::shared_ptr<const AnalyticsEcommerceProduct> product) {
  AnalyticsUsageTracker::trackAction("addProduct:");
  // Null products are dropped here because build() dereferences each stored pointer without a
  // check. The order of the calls fixes the index a product gets.
  if (product) products_.push_back(std::move(product));
  return *this;
}

AnalyticsDictionaryBuilder& AnalyticsDictionaryBuilder::addPromotion(
    std::shared_ptr<const AnalyticsEcommercePromotion> promotion) {
  AnalyticsUsageTracker::trackAction("addPromotion:");
  // Null is dropped for the same reason as in addProduct; promotions are numbered separately from
  // products.
  if (promotion) promotions_.push_back(std::move(promotion));
  return *this;
}

AnalyticsDictionaryBuilder& AnalyticsDictionaryBuilder::addProductImpression(
    std::shared_ptr<const AnalyticsEcommerceProduct> product, OptionalText impressionList,
    OptionalText impressionSource) {
  AnalyticsUsageTracker::trackAction("addProductImpression:impressionList:impressionSource:");
  if (!product) return *this;
  // A missing list name becomes the empty string, so all impressions without a list name share one
  // list.
  std::string list = impressionList.value_or("");
  std::string source = impressionSource.value_or("");
  // A known list just gains the product. The source passed with it is not used: a list keeps the
  // source given when it was created.
  for (auto& [name, products] : impressionLists_) {
    if (name == list) {
      products.push_back(std::move(product));
      return *this;
    }
  }
  // The three vectors run in parallel, one position per list, and build() reads them with the same
  // index. They must grow together and in the same order.
  impressionLists_.push_back({list, {std::move(product)}});
  impressionListNames_.push_back(list);
  impressionListSources_.push_back(source);
  return *this;
}

// Works on a copy and leaves the builder unchanged, so it can be called repeatedly and more can be
// added in between. The merge order sets precedence: an e-commerce entry overrides a plain
// parameter of the same name, and later merges override earlier ones.
HitParameters AnalyticsDictionaryBuilder::build() const {
  AnalyticsUsageTracker::trackAction("build");
  HitParameters result = parameters_;
  if (pAction_) merge(result, pAction_->build());
  // Parameter indexes start at 1 while the vector starts at 0: the first product is built with
  // index 1.
  for (size_t i = 0; i < products_.size(); ++i) merge(result, products_[i]->buildWithIndex(i + 1));
  for (size_t i = 0; i < promotions_.size(); ++i) merge(result, promotions_[i]->buildWithIndex(i + 1));
  for (size_t n = 1; n <= impressionListNames_.size(); ++n) {
    // For the first list the prefix is "&il1", which gives "&il1nm" for its name and "&il1ls" for
    // its source.
    const std::string prefix = AnalyticsEcommerceFields::impressionListForIndex(n);
    result[prefix + "nm"] = impressionListNames_[n - 1];
    const std::string& source = impressionListSources_[n - 1];
    // An empty source is left out altogether, whereas the name above is written even when empty.
    if (!source.empty()) result[prefix + "ls"] = source;
    const auto& products = impressionLists_[n - 1].second;
    // Product numbering restarts in each list: the second product of list 1 is built with (1, 2),
    // the first of list 2 with (2, 1).
    for (size_t i = 1; i <= products.size(); ++i) merge(result, products[i - 1]->buildWithListIndex(n, i));
  }
  return result;
}

}  // namespace velmora
