#pragma once
// The short page of one object: what the catalogue menu shows at its smallest height when
// an object is touched on the map. A title, the object's place now and its magnitude (on
// a tablet also its rise, transit and set times and its identifiers), an illustration for
// some kinds, and a "more" button that asks the menu to grow, where the page gives way to
// the object's detailed page (extendedView).
//
// Contents
//   ShortViewTitle           the name, left-aligned, 20 points high
//   ShortViewDescription     altitude, azimuth (0..360 degrees), right ascension, declination,
//                            magnitude (none for a constellation); tablet: rise, transit and
//                            set times (only the transit for an object that never sets,
//                            none for one that never rises); the more button
//   ObjectShortView          the page base: loadView, layout, the holder requests (the more
//                            button asks the menu for its full layout)
//     fileRecent             files {objectKind, index, name} among the recent objects; an
//                            object the catalogue could not give files nothing
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/CatalogsMenuContent.h"
#include "catalogues/RiseSetComputer.h"
#include "detailviews/DetailedViewElement.h"
#include "platform/foundation/Value.h"

namespace velmora {

class DateDetailedViewLine;
class DegreesDetailedViewLine;
class DMSDetailedViewLine;
class HMSDetailedViewLine;
class IdentifiersDetailedView;
class MagnitudeDetailedViewLine;
class ShortViewMoreButton;
namespace ui {
class Label;
}

class ShortViewTitle : public DetailedViewElement {
 public:
  ShortViewTitle();
  void setTitle(const std::string& title);
  const std::string& title() const;
  float neededHeight() const override { return 20; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLabel_;
};

class ShortViewDescription : public DetailedViewElement {
 public:
  ShortViewDescription();
  void setObject(const Value& object) override;
  // A solar-system body (bodyIndex) is followed in its own motion for its rise, transit
  // and set, as its detailed page and the sky follow it; none: a fixed sky position.
  void setSolarSystemBody(std::optional<std::int32_t> body) { body_ = body; }
  // The equator of the object's right ascension and declination for its rise, transit
  // and set: J2000 (catalogues; the default) or of date (comets and asteroids, placed by
  // the ephemeris).
  void setPlaceEquator(Equator equator) { equator_ = equator; }

  DegreesDetailedViewLine& altitudeLine() const { return *altitude_; }
  DegreesDetailedViewLine& azimuthLine() const { return *azimuth_; }
  HMSDetailedViewLine& rightAscensionLine() const { return *rightAscension_; }
  DMSDetailedViewLine& declinationLine() const { return *declination_; }
  MagnitudeDetailedViewLine& magnitudeLine() const { return *magnitude_; }
  // Tablet only; null on a phone.
  const std::shared_ptr<DateDetailedViewLine>& riseTime() const { return rise_; }
  const std::shared_ptr<DateDetailedViewLine>& transitTime() const { return transit_; }
  const std::shared_ptr<DateDetailedViewLine>& setTime() const { return set_; }
  const std::shared_ptr<ShortViewMoreButton>& shortViewMoreButton() const { return more_; }

 private:
  std::shared_ptr<DegreesDetailedViewLine> altitude_, azimuth_;
  std::shared_ptr<HMSDetailedViewLine> rightAscension_;
  std::shared_ptr<DMSDetailedViewLine> declination_;
  std::shared_ptr<MagnitudeDetailedViewLine> magnitude_;
  std::shared_ptr<DateDetailedViewLine> rise_, transit_, set_;
  std::shared_ptr<ShortViewMoreButton> more_;
  std::optional<std::int32_t> body_;
  Equator equator_ = Equator::j2000;
};

class ObjectShortView : public CatalogsMenuContent, public DetailedViewElementHolder {
 public:
  static constexpr std::uint32_t kNoObjectIndex = 0xFFFFFFFF;

  explicit ObjectShortView(std::string className = "ObjectShortView");
  ~ObjectShortView() override;

  // The touched object: kept, and its index (under indexKey()) set.
  virtual void setObject(const Value& object);
  const Value& object() const { return object_; }
  // Nothing when it is the index shown; else the view is built and the object fetched.
  virtual void setObjectIndex(std::uint32_t index);
  std::uint32_t objectIndex() const { return objectIndex_; }

  void setTitle(const std::string& title) override;
  bool isShortView() const override { return true; }
  void loadView() override;
  void layoutSubviews() override;
  void contentDidAppear() override { layoutSubviews(); }
  // Withdraws what the picture still asks for (a deep-sky object's shared photograph).
  void cancelPendingInternetAccesses() override;
  virtual void refreshInterface();

  // --- holder ------------------------------------------------------------------------------
  void detailedViewElementRequestsLayout(DetailedViewElement&) override {}
  void detailedViewElementRequestsExtension(DetailedViewElement& element) override;
  void detailedViewElementRequestsFullScreen(DetailedViewElement&) override {}

  const std::vector<std::shared_ptr<DetailedViewElement>>& detailedViewElements() const { return elements_; }
  const std::shared_ptr<ShortViewTitle>& shortViewTitle() const { return title_; }
  const std::shared_ptr<ShortViewDescription>& shortViewDescription() const { return description_; }
  const std::shared_ptr<IdentifiersDetailedView>& identifiersDetailedView() const { return identifiers_; }
  const std::shared_ptr<DetailedViewElement>& illustration() const { return illustration_; }
  // How many times the page asked its catalogue for its object.
  int fetchCount() const { return fetchCount_; }

 protected:
  virtual std::shared_ptr<DetailedViewElement> illustrationView() { return nullptr; }
  // The key of the touched object's dictionary that holds its index.
  virtual const char* indexKey() const { return "index"; }
  // Fetches the object of `index` from the kind's catalogue and fills the page.
  virtual void getObjectParameters(std::uint32_t index) = 0;
  // The common end of a fetch: title, description, identifiers (tablet), the recent entry
  // and the layout. `object` null: the catalogue had nothing; the page shows it empty.
  void showFetched(const Value& object, const std::string& title, const std::vector<std::string>& identifiers,
                   const Value& recentEntry);
  void noteFetch() { ++fetchCount_; }

  Value object_;
  std::uint32_t objectIndex_ = kNoObjectIndex;

 private:
  void addElement(const std::shared_ptr<DetailedViewElement>& element);

  std::vector<std::shared_ptr<DetailedViewElement>> elements_;
  std::shared_ptr<ShortViewTitle> title_;
  std::shared_ptr<ShortViewDescription> description_;
  std::shared_ptr<IdentifiersDetailedView> identifiers_;
  std::shared_ptr<DetailedViewElement> illustration_;
  int fetchCount_ = 0;
};

}  // namespace velmora
