// Hit builder, parameter names and usage letters.
#include <gtest/gtest.h>

#include "analytics/AnalyticsDictionaryBuilder.h"
#include "analytics/AnalyticsFields.h"
#include "analytics/AnalyticsLogger.h"
#include "analytics/AnalyticsUsageTracker.h"
#include "support/LogCapture.h"

namespace velmora {
namespace {

using testing::LogCapture;

// Checks how hits become maps from "&" names to optional strings, and how use of the interface is
// recorded as letters. Factories fill a builder, setters add to it, and build() returns the map,
// merging in what the attached products, promotions and product action produce. A key with a null
// value stays in the map, which is different from an absent key. The usage letters are state
// shared by the whole process, and reading them clears them.
TEST(AnalyticsDictionaryBuilder, SystemHits) {
  // The settings toggle event.
  HitParameters event =
      AnalyticsDictionaryBuilder::createEventWithCategory("ui_action", "button_press", "NightVision", true).build();
  EXPECT_EQ(event,
            (HitParameters{
                {"&t", "event"}, {"&ec", "ui_action"}, {"&ea", "button_press"}, {"&el", "NightVision"}, {"&ev", "1"}}));
  HitParameters tool =
      AnalyticsDictionaryBuilder::createEventWithCategory("ui_action", "button_press", "SPACEVIEW_TAG", std::nullopt)
          .build();
  // The key must be looked for first: operator[] in the next check would insert a missing "&ev"
  // with a null value and pass regardless.
  ASSERT_TRUE(tool.count("&ev"));
  EXPECT_EQ(tool["&ev"], std::nullopt);
  EXPECT_EQ(AnalyticsDictionaryBuilder::createScreenView().build(), (HitParameters{{"&t", "screenview"}}));
  EXPECT_EQ(AnalyticsDictionaryBuilder::createAppView().build(), (HitParameters{{"&t", "screenview"}}));
  EXPECT_EQ(AnalyticsDictionaryBuilder::createExceptionWithDescription("boom", true).build(),
            (HitParameters{{"&t", "exception"}, {"&exd", "boom"}, {"&exf", "1"}}));
}

TEST(AnalyticsDictionaryBuilder, OtherFactories) {
  EXPECT_EQ(AnalyticsDictionaryBuilder::createTimingWithCategory("load", 1250, "catalog", std::nullopt).build(),
            (HitParameters{{"&t", "timing"}, {"&utc", "load"}, {"&utt", "1250"}, {"&utv", "catalog"}, {"&utl", {}}}));
  EXPECT_EQ(AnalyticsDictionaryBuilder::createSocialWithNetwork("net", "like", "t").build(),
            (HitParameters{{"&t", "social"}, {"&sn", "net"}, {"&sa", "like"}, {"&st", "t"}}));
  EXPECT_EQ(AnalyticsDictionaryBuilder::createTransactionWithId("T1", "shop", 12.5, 0.5, 2, "EUR").build(),
            (HitParameters{{"&t", "transaction"},
                           {"&ti", "T1"},
                           {"&ta", "shop"},
                           {"&tr", "12.5"},
                           {"&tt", "0.5"},
                           {"&ts", "2"},
                           {"&cu", "EUR"}}));
  // The codes do not follow the argument names at sight: the third argument, "sku", lands in "&ic"
  // and the fourth, "c", in "&iv". The missing currency still leaves a null "&cu".
  EXPECT_EQ(
      AnalyticsDictionaryBuilder::createItemWithTransactionId("T1", "n", "sku", "c", 3.25, 2, std::nullopt).build(),
      (HitParameters{{"&t", "item"},
                     {"&ti", "T1"},
                     {"&in", "n"},
                     {"&ic", "sku"},
                     {"&iv", "c"},
                     {"&ip", "3.25"},
                     {"&iq", "2"},
                     {"&cu", {}}}));
}

TEST(AnalyticsDictionaryBuilder, SetGetAndWarnings) {
  LogCapture log;
  AnalyticsDictionaryBuilder b;
  // The value comes before the key in set(). Without a key nothing is stored and a warning is
  // logged.
  b.set("x", std::nullopt);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"WARNING: nil key not allowed in setString"}));
  EXPECT_TRUE(b.parameters().empty());
  b.set(std::nullopt, "&cd");
  b.set("Menu", "&cd1");
  EXPECT_EQ(b.get("&cd"), std::nullopt);
  EXPECT_EQ(log.lines().size(), 1u);  // the null marker reads as none without a warning
  EXPECT_EQ(b.get("&cd1"), "Menu");
  // Reading an absent key gives the same nullopt as reading a stored null, but only the absent key
  // logs a warning.
  EXPECT_EQ(b.get("&absent"), std::nullopt);
  EXPECT_EQ(log.lines().back(), "WARNING: Unexpected type in Builder: (null)");
  b.setAll({{"&a", "1"}, {"&b", std::nullopt}});
  // Null values count as entries: "&cd", "&cd1", "&a" and "&b" make 4.
  EXPECT_EQ(b.build().size(), 4u);
}

TEST(AnalyticsDictionaryBuilder, CampaignFromUrl) {
  HitParameters p = AnalyticsDictionaryBuilder()
                        .setCampaignParametersFromUrl("velmora://open?utm_source=news%20letter&utm_medium=email")
                        .build();
  // Campaign keys missing from the URL are written as nulls: 2 found and 7 null make 9.
  EXPECT_EQ(p.size(), 9u);
  EXPECT_EQ(p["&cs"], "news letter");
  EXPECT_EQ(p["&cm"], "email");
  for (const char* k : {"&gclid", "&dclid", "&gmob_t", "&cn", "&ck", "&cc", "&ci"}) EXPECT_EQ(p[k], std::nullopt) << k;
  // Text with neither scheme nor question mark is read as the query itself.
  HitParameters whole =
      AnalyticsDictionaryBuilder().setCampaignParametersFromUrl("utm_campaign=spring&gclid=G").build();
  EXPECT_EQ(whole["&cn"], "spring");
  EXPECT_EQ(whole["&gclid"], "G");
}

// A minimal product whose single field carries its id, so the keys in the built hit show which
// list and position the builder passed in.
struct TestProduct : AnalyticsEcommerceProduct {
  std::string id;
  explicit TestProduct(std::string i) : id(std::move(i)) {}
  HitParameters buildWithIndex(size_t index) const override {
    // The field is given with its "&" here and without it for impressions; the result has a single
    // leading "&" either way, as in "&pr1id".
    return {{AnalyticsEcommerceFields::productFieldForIndex(index, "&id"), id}};
  }
  // The list prefix is made first and the position added to it: list 1, index 2 gives "&il1pi2id".
  HitParameters buildWithListIndex(size_t list, size_t index) const override {
    return {{AnalyticsEcommerceFields::productImpressionForList(AnalyticsEcommerceFields::impressionListForIndex(list),
                                                                index, "id"),
             id}};
  }
};
struct TestPromotion : AnalyticsEcommercePromotion {
  HitParameters buildWithIndex(size_t index) const override {
    return {{AnalyticsEcommerceFields::promotionForIndex(index, "nm"), "promo"}};
  }
};
struct TestAction : AnalyticsEcommerceProductAction {
  HitParameters build() const override { return {{"&pa", "purchase"}}; }
};

TEST(AnalyticsDictionaryBuilder, EcommerceAndImpressionLists) {
  AnalyticsDictionaryBuilder b;
  b.setProductAction(std::make_shared<TestAction>());
  b.addProduct(std::make_shared<TestProduct>("P1")).addProduct(std::make_shared<TestProduct>("P2"));
  b.addPromotion(std::make_shared<TestPromotion>());
  b.addProductImpression(std::make_shared<TestProduct>("I1"), "B", "");
  b.addProductImpression(std::make_shared<TestProduct>("I2"), "A", "search");
  // Lists are numbered by first appearance, not by name, so B is list 1 and A is list 2. This
  // impression joins B as its second, and its source is dropped because the list already exists.
  b.addProductImpression(std::make_shared<TestProduct>("I3"), "B", "ignored later source");
  // A null product is skipped before its list counts, so no "&il3" names appear for C.
  b.addProductImpression(nullptr, "C", "x");
  HitParameters p = b.build();
  EXPECT_EQ(p, (HitParameters{{"&pa", "purchase"},
                              {"&pr1id", "P1"},
                              {"&pr2id", "P2"},
                              {"&promo1nm", "promo"},
                              {"&il1nm", "B"},
                              {"&il1pi1id", "I1"},
                              {"&il1pi2id", "I3"},
                              {"&il2nm", "A"},
                              {"&il2ls", "search"},
                              {"&il2pi1id", "I2"}}));
  // A second build must number products and lists from 1 again, so build() may not consume or
  // renumber what was added.
  EXPECT_EQ(b.build(), p);  // building leaves the builder as it was
}

TEST(AnalyticsFields, IndexedNames) {
  EXPECT_EQ(AnalyticsFields::customDimensionForIndex(1), "&cd1");
  EXPECT_EQ(AnalyticsFields::customDimensionForIndex(3), "&cd3");
  EXPECT_EQ(AnalyticsFields::customMetricForIndex(2), "&cm2");
  EXPECT_EQ(AnalyticsFields::contentGroupForIndex(5), "&cg5");
  // Without a field name the result is the bare indexed prefix.
  EXPECT_EQ(AnalyticsEcommerceFields::productFieldForIndex(4, std::nullopt), "&pr4");
  EXPECT_EQ(AnalyticsEcommerceFields::promotionForIndex(2, "&id"), "&promo2id");
}

TEST(AnalyticsUsageTracker, SequencesAndLetters) {
  // The result is discarded on purpose: other tests in the same process may have left letters
  // behind, and this read clears them.
  AnalyticsUsageTracker::getUsageSequence();
  EXPECT_EQ(AnalyticsUsageTracker::getUsageSequence(), "");
  AnalyticsUsageTracker::trackAction("defaultTracker");
  HitParameters p = AnalyticsDictionaryBuilder::createEventWithCategory("c", "a", "l", 1).build();
  AnalyticsUsageTracker::trackAction("send:");
  AnalyticsUsageTracker::trackAction("clientId");  // no letter
  // A dot, then one letter for each recorded action: defaultTracker, the event factory and send:.
  // The build() call adds none.
  EXPECT_EQ(AnalyticsUsageTracker::getUsageSequence(), ".oyL");
  EXPECT_EQ(AnalyticsUsageTracker::getUsageSequence(), "");
  AnalyticsDictionaryBuilder b = AnalyticsDictionaryBuilder::createScreenView();
  b.set("v", "&k");
  b.get("&k");
  b.setCampaignParametersFromUrl("");
  AnalyticsDictionaryBuilder::createAppView();
  AnalyticsDictionaryBuilder::createTimingWithCategory("a", 1, "b", "c");
  AnalyticsDictionaryBuilder::createSocialWithNetwork("a", "b", "c");
  AnalyticsDictionaryBuilder::createTransactionWithId("a", "b", 1, 2, 3, "d");
  AnalyticsDictionaryBuilder::createItemWithTransactionId("a", "b", "c", "d", 1, 2, "e");
  AnalyticsDictionaryBuilder::createExceptionWithDescription("x", false);
  AnalyticsDictionaryBuilder::analytics_exceptionWithDescription("x", false);  // records nothing
  // Ten calls, from createScreenView to createExceptionWithDescription, give the ten characters
  // after the dot. None of the earlier "oyL" returns, since reading cleared it.
  EXPECT_EQ(AnalyticsUsageTracker::getUsageSequence(), ".9ACD-jkgzh");
}

}  // namespace
}  // namespace velmora
