#pragma once
// The small instruments beside a full-screen visibility graph: they read out the point
// the cursor stands on. Passive views (no touches), given a value each time it moves.
//
// Contents
//   GraphHourDial       clock hour (may be negative, relative to midnight): "%d:%02d", two needles
//   GraphAzimuthDial    azimuth (radians, clockwise from the top): "%d°" in 0..359, a compass needle
//   GraphAltitudeDial   altitude (radians, up positive): "%d°" cut toward zero, needle and sector
//   GraphDateDial       a month position (0 = 1 January of the map year): month tab over the day
//   the *Text functions  the read-outs alone, as pure functions
// The faces are drawn in code in the appearance's title colour. Main thread only.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace velmora {

class MenuAppearanceProxy;

// "%d:%02d" of a clock hour; negative hours (before midnight) read with 24 added.
std::string graphHourDialText(float hour);
// Whole degrees of an azimuth in radians, brought into 0..359.
std::string graphAzimuthDialText(float azimuth);
// Whole degrees of an altitude in radians, cut toward zero ("-11°" for -0.2).
std::string graphAltitudeDialText(float altitude);
// The date `month` twelfths of a 365-day year after `yearBeginning`.
Date graphDateForMonth(Date yearBeginning, float month);

class GraphDial : public ui::View {
 public:
  GraphDial();
  // The label follows the frame at once: the graph sets frames and draws in one go.
  void setFrame(const ui::Rect& frame) override;
  void layoutSubviews() override;
  const ui::Label& valueLabel() const { return *valueLabel_; }

 protected:
  ui::Point centre() const { return {bounds().size.width / 2, topMargin_ + dialSize_ / 2}; }
  // The face picture of the bundle, tinted with the title colour; a plain rim where the
  // bundle lacks it. The dial is as wide as its picture.
  void loadFace(const std::string& stem);
  void drawFace(graphics::Context& context) const;

  MenuAppearanceProxy& proxy_;
  std::shared_ptr<graphics::Image> face_;
  std::shared_ptr<ui::Label> valueLabel_;
  float topMargin_, dialSize_;
};

class GraphHourDial : public GraphDial {
 public:
  GraphHourDial();
  void setHour(float hour);
  float hourAngle() const { return hourAngle_; }
  float minuteAngle() const { return minuteAngle_; }
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  float hourAngle_ = 0, minuteAngle_ = 0, hourNeedleSize_, minuteNeedleSize_;
};

class GraphAzimuthDial : public GraphDial {
 public:
  GraphAzimuthDial();
  void setAzimuth(float azimuth);
  float azimuthAngle() const { return azimuthAngle_; }
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  float azimuthAngle_ = 0, needleLength_, needleWidth_;
};

class GraphAltitudeDial : public GraphDial {
 public:
  GraphAltitudeDial();
  void setAltitude(float altitude);
  float altitudeAngle() const { return altitudeAngle_; }
  void drawRect(graphics::Context& context, const ui::Rect& rect) override;

 private:
  float altitudeAngle_ = 0, needleSize_;
};

class GraphDateDial : public ui::View {
 public:
  GraphDateDial();
  void setMonth(float month);
  void setFrame(const ui::Rect& frame) override;
  void layoutSubviews() override;
  Date yearBeginning() const { return yearBeginning_; }
  const ui::Label& monthLabel() const { return *monthLabel_; }
  const ui::Label& dayLabel() const { return *dayLabel_; }

 private:
  MenuAppearanceProxy& proxy_;
  std::shared_ptr<ui::Label> monthLabel_, dayLabel_;
  Date yearBeginning_ = 0;  // fixed at creation: a later map date does not move it
  float topMargin_, dialWidth_;
};

}  // namespace velmora
