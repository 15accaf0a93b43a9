#pragma once
// Builds the parameter dictionary of one hit.
//
//   createScreenView / createAppView           "&t" screenview
//   createEventWithCategory(c, a, l, v)        "&t" event, "&ec" "&ea" "&el" "&ev"
//   createExceptionWithDescription(d, fatal)   "&t" exception, "&exd" "&exf"
//   createTimingWithCategory, createSocialWithNetwork, createTransactionWithId, createItemWithTransactionId
//   set / setAll / get / setCampaignParametersFromUrl      parameters of the hit
//   setProductAction / addProduct / addPromotion / addProductImpression   e-commerce parts
//   build()                                    a new dictionary; the builder may build again
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsHitParameters.h"

namespace velmora {

// What the builder needs of e-commerce objects (the application itself sends none).
class AnalyticsEcommerceProduct {
 public:
  virtual ~AnalyticsEcommerceProduct() = default;
  virtual HitParameters buildWithIndex(size_t index) const = 0;
  virtual HitParameters buildWithListIndex(size_t listIndex, size_t index) const = 0;
};
class AnalyticsEcommercePromotion {
 public:
  virtual ~AnalyticsEcommercePromotion() = default;
  virtual HitParameters buildWithIndex(size_t index) const = 0;
};
class AnalyticsEcommerceProductAction {
 public:
  virtual ~AnalyticsEcommerceProductAction() = default;
  virtual HitParameters build() const = 0;
};

using OptionalText = std::optional<std::string>;

class AnalyticsDictionaryBuilder {
 public:
  static AnalyticsDictionaryBuilder createScreenView();
  static AnalyticsDictionaryBuilder createAppView();
  static AnalyticsDictionaryBuilder createEventWithCategory(OptionalText category, OptionalText action,
                                                            OptionalText label, AnalyticsNumber value);
  static AnalyticsDictionaryBuilder createExceptionWithDescription(OptionalText description, AnalyticsNumber fatal);
  // The same builder without recording the call (for the uncaught-failure reporter).
  static AnalyticsDictionaryBuilder analytics_exceptionWithDescription(OptionalText description, AnalyticsNumber fatal);
  static AnalyticsDictionaryBuilder createTimingWithCategory(OptionalText category, AnalyticsNumber interval,
                                                             OptionalText name, OptionalText label);
  static AnalyticsDictionaryBuilder createSocialWithNetwork(OptionalText network, OptionalText action,
                                                            OptionalText target);
  static AnalyticsDictionaryBuilder createTransactionWithId(OptionalText transactionId, OptionalText affiliation,
                                                            AnalyticsNumber revenue, AnalyticsNumber tax,
                                                            AnalyticsNumber shipping, OptionalText currencyCode);
  static AnalyticsDictionaryBuilder createItemWithTransactionId(OptionalText transactionId, OptionalText name,
                                                                OptionalText sku, OptionalText category,
                                                                AnalyticsNumber price, AnalyticsNumber quantity,
                                                                OptionalText currencyCode);

  static HitValue valueForString(const OptionalText& value) { return value; }
  static HitValue valueForNumber(const AnalyticsNumber& value) { return value.stringValue(); }

  // Stores the value (null marker for none) under the name; a missing name is refused
  // with a warning.
  AnalyticsDictionaryBuilder& set(HitValue value, std::optional<std::string_view> key);
  AnalyticsDictionaryBuilder& setAll(const HitParameters& parameters);
  // The stored string; none for the null marker, and none with a warning for an absent name.
  std::optional<std::string> get(std::string_view key) const;
  AnalyticsDictionaryBuilder& setCampaignParametersFromUrl(std::string_view url);
  AnalyticsDictionaryBuilder& setProductAction(std::shared_ptr<const AnalyticsEcommerceProductAction> action);
  AnalyticsDictionaryBuilder& addProduct(std::shared_ptr<const AnalyticsEcommerceProduct> product);
  AnalyticsDictionaryBuilder& addPromotion(std::shared_ptr<const AnalyticsEcommercePromotion> promotion);
  AnalyticsDictionaryBuilder& addProductImpression(std::shared_ptr<const AnalyticsEcommerceProduct> product,
                                                   OptionalText impressionList, OptionalText impressionSource);
  HitParameters build() const;

  const HitParameters& parameters() const { return parameters_; }
  void setParameters(HitParameters parameters) { parameters_ = std::move(parameters); }
  const std::vector<std::string>& impressionListNames() const { return impressionListNames_; }
  const std::vector<std::string>& impressionListSources() const { return impressionListSources_; }

  // Without recording a usage letter.
  void analytics_set(HitValue value, std::string_view key) { parameters_[std::string(key)] = std::move(value); }

 private:
  HitParameters parameters_;
  std::vector<std::pair<std::string, std::vector<std::shared_ptr<const AnalyticsEcommerceProduct>>>> impressionLists_;
  std::vector<std::string> impressionListNames_;
  std::vector<std::string> impressionListSources_;
  std::vector<std::shared_ptr<const AnalyticsEcommerceProduct>> products_;
  std::vector<std::shared_ptr<const AnalyticsEcommercePromotion>> promotions_;
  std::shared_ptr<const AnalyticsEcommerceProductAction> pAction_;
};

}  // namespace velmora
