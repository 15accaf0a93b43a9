#pragma once
// The Moon's libration: a "Libration" section with the present libration in latitude and
// longitude and, on extension, a diagram of the libration point's path over the 31 days
// from 15 days before to 15 days after the map time.
//
// Contents
//   MoonLibrationPath              the 31 values of longitude and latitude (degrees), index
//                                  15 at the map time; computeMoonLibrationPath fills it
//   MoonLibrationDiagramView       the diagram on its 320 x 309 grid: a 1-point track joining
//                                  4-point dots in day order, an 8-point dot at the present
//                                  and an arrow beside it along the motion; nothing is drawn
//                                  before the path is known. pixelForLongitude: the view's
//                                  smaller side spans 20 degrees about the centre, latitude up
//   MoonLibrationDetailedView      computeLibration: the first call computes the path on the
//                                  background queue and hands it to the diagram on the main
//                                  queue, where the lines are written ("%.2f°") and the
//                                  section laid out; later calls (and calls while it computes)
//                                  only rewrite the lines from the path already known
// The path is computed once per diagram: the page makes a new section for a new Moon page.
// Views are touched on the main thread only.
#include <array>
#include <memory>
#include <optional>

#include "detailviews/DetailedViewElement.h"
#include "detailviews/DetailedViewLine.h"
#include "platform/graphics/Image.h"

namespace velmora {

class DetailedViewSectionHeader;

struct MoonLibrationPath {
  static constexpr int kDays = 31;
  static constexpr int kPresent = 15;
  std::array<double, kDays> longitudes{};
  std::array<double, kDays> latitudes{};
};

// The path around Julian date jd (UT); safe from any thread.
MoonLibrationPath computeMoonLibrationPath(double jd);

class MoonLibrationDiagramView : public DetailedViewElement {
 public:
  MoonLibrationDiagramView();
  float neededHeight() const override { return 309; }

  // Main thread: the computed path (the diagram then draws it).
  void setLibrationPath(const MoonLibrationPath& path);
  bool librationsAreComputed() const { return path_.has_value(); }
  const std::optional<MoonLibrationPath>& librationPath() const { return path_; }
  float presentLatitude() const;
  float presentLongitude() const;

  ui::Point pixelForLongitude(double longitude, double latitude) const;
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  std::optional<MoonLibrationPath> path_;
  std::shared_ptr<graphics::Image> gridImage_;
};

class MoonLibrationDetailedView : public DetailedViewElement {
 public:
  MoonLibrationDetailedView();
  explicit MoonLibrationDetailedView(const Value& moon) : MoonLibrationDetailedView() { setObject(moon); }

  // At the map time; computeLibrationAt for a given Julian date (UT).
  void computeLibration();
  void computeLibrationAt(double jd);
  bool isComputing() const { return computing_; }

  void setExtented(bool extented) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  DetailedViewLine& latitudeLine() const { return *latitude_; }
  DetailedViewLine& longitudeLine() const { return *longitude_; }
  MoonLibrationDiagramView& moonLibrationDiagramView() const { return *diagram_; }

 private:
  void showPresentValues();
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DetailedViewLine> latitude_, longitude_;
  std::shared_ptr<MoonLibrationDiagramView> diagram_;
  bool computing_ = false;
};

}  // namespace velmora
