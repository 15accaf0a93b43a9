#pragma once
// The "Double star" section of a star page: the system's WDS number, a diagram with every
// component at its place around the primary and, extended, a line per component
// (magnitude) and a line per pair (position angle and separation).
//
// Contents
//   DoubleStarDiagramView   300 points high: three scale circles and three bars through the
//                           centre, a glow, up to ten dots and labels; a new size moves
//                           circles and placed components alike
//     defineStarImagePosition   places the components of the star's record: x up, y right,
//                               the farthest on the outer circle (diagonal ones too); dot 14 - 0.8 mag points,
//                               2..10 (2 for magnitude 0); the unused dots and labels hidden
//     labelRectForX             a label right of its dot, else left, else 12 points higher;
//                               the other labels' present frames are the obstacles
//     componentCenter, dotSize  the placement rules alone
//   DoubleStarDetailedView  the section; a star without a record leaves the lines as they are
//
// The record is the star's `doubleStarAddition` {wdsId, minX, maxX, minY, maxY,
// individualStars [{component, mag, x, y}], pairsDescription [{star1, star2,
// positionAngle (degrees), separation (arcseconds)}]}. Components past the tenth are not
// drawn (there are ten dots); a component without numbers is left out of the diagram.
// Main thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "detailviews/DetailedViewElement.h"

namespace velmora {

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ColoredImageView;
class DetailedViewLine;
class DetailedViewSectionHeader;

class DoubleStarDiagramView : public DetailedViewElement {
 public:
  static constexpr int kMaximumComponents = 10;

  DoubleStarDiagramView();
  ~DoubleStarDiagramView() override;

  void setObject(const Value& object) override;
  void setFrame(const ui::Rect& frame) override;
  float neededHeight() const override { return 300; }
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

  void defineStarImagePosition();
  // `own` is the label being placed: its previous place is no obstacle to itself.
  ui::Rect labelRectForX(double x, double y, double starSize, const std::string& label, int own = -1) const;
  bool intersectsExistinglabel(const ui::Rect& rect, int own = -1) const;
  // Where a component at (x, y) of a record of extent `extent` goes in a w x h diagram.
  static ui::Point componentCenter(double x, double y, double extent, double w, double h);
  static double dotSize(double magnitude);
  // The largest of |minX|, |maxX|, |minY|, |maxY| and of the components' distances from
  // the primary; 1 when all are 0.
  static double extentOf(const Value& record);

  const std::array<std::shared_ptr<ColoredImageView>, kMaximumComponents>& starImages() const { return starImages_; }
  const std::array<std::shared_ptr<ui::Label>, kMaximumComponents>& labels() const { return labels_; }
  const std::array<std::shared_ptr<ui::ImageView>, 3>& barImages() const { return barImages_; }
  const std::shared_ptr<ColoredImageView>& centralGlow() const { return centralGlow_; }
  // The three scale circles: radii R, 2R/3 and R/3 around the centre.
  const std::array<double, 3>& scaleRadii() const { return scaleRadii_; }

 private:
  void createScalePath();
  void defineBarPositions();

  std::shared_ptr<ColoredImageView> centralGlow_;
  std::array<std::shared_ptr<ColoredImageView>, kMaximumComponents> starImages_;
  std::array<std::shared_ptr<ui::Label>, kMaximumComponents> labels_;
  std::array<std::shared_ptr<ui::ImageView>, 3> barImages_;
  std::array<double, 3> scaleRadii_{};
  bool placed_ = false;  // components placed once: a new size places them again
};

class DoubleStarDetailedView : public DetailedViewElement {
 public:
  DoubleStarDetailedView();
  ~DoubleStarDetailedView() override;

  void setObject(const Value& object) override;
  void setExtented(bool extented) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  const std::shared_ptr<DetailedViewLine>& wdsLine() const { return wdsLine_; }
  const std::shared_ptr<DoubleStarDiagramView>& doubleStarDiagramView() const { return diagram_; }
  const std::vector<std::shared_ptr<DetailedViewLine>>& componentsLines() const { return componentsLines_; }
  const std::vector<std::shared_ptr<DetailedViewLine>>& positionLines() const { return positionLines_; }
  // "12.3° N — 4.56\"": the position angle and the separation of a pair.
  static std::string pairValue(double positionAngle, double separation);

 private:
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::shared_ptr<DetailedViewLine> wdsLine_;
  std::shared_ptr<DoubleStarDiagramView> diagram_;
  std::vector<std::shared_ptr<DetailedViewLine>> componentsLines_;
  std::vector<std::shared_ptr<DetailedViewLine>> positionLines_;
};

}  // namespace velmora
