/*
 * Places a Moon picture in the illustration band, centred for the Moon's own page and shifted for
 * a lunar feature so that the feature lies at the band's middle. In both views refreshMoonView
 * creates the picture, while setObject and layoutSubviews only adjust one that exists. The feature
 * view keeps its geometry in layout_, which computeLayoutParameters must bring up to date before
 * placeOverlay uses it. Its phase has to be set before refreshMoonView, since that is where the
 * picture receives it.
 */
#include "detailviews/MoonIllustrationDetailledView.h"

#include <cmath>
#include <numbers>

#include "detailviews/MoonImageView.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/Label.h"

namespace velmora {

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kMoonRadiusKm = 1738.0;
}  // namespace

// --- the Moon's page ---------------------------------------------------------------------------

MoonIllustrationDetailledView::MoonIllustrationDetailledView() {
  setBackgroundColor(graphics::Color::black());
  setClipsToBounds(true);
}

ui::Rect MoonIllustrationDetailledView::pictureFrame() const {
  const ui::Size size = illustration()->bounds().size;
  // A square 20 less than the height, centred across the width: in a 320 x 200 band the side is
  // 180 and x is 60 + 10 = 70, which leaves 70 on the right too.
  return {(size.width - size.height) * 0.5 + 10, 10, size.height - 20, size.height - 20};
}

void MoonIllustrationDetailledView::setObject(const Value& object) {
  IllustrationDetailedView::setObject(object);
  if (moonImageView_ && !object.isNull()) moonImageView_->setPhase(static_cast<float>(object["phase"].toDouble()), 0);
}

void MoonIllustrationDetailledView::layoutSubviews() {
  // The base class lays out first, because pictureFrame reads the illustration's bounds.
  IllustrationDetailedView::layoutSubviews();
  if (moonImageView_) moonImageView_->setFrame(pictureFrame());
}

void MoonIllustrationDetailledView::refreshMoonView() {
  if (moonImageView_) moonImageView_->removeFromSuperview();
  // Dropped before the null test, so a view without an object ends up with no picture rather than
  // an old one.
  moonImageView_.reset();
  if (object().isNull()) return;
  moonImageView_ = std::make_shared<MoonImageView>(pictureFrame());
  illustration()->addSubview(moonImageView_);
  moonImageView_->setPhase(static_cast<float>(object()["phase"].toDouble()), 0);
  if (detailedViewElementHolder()) detailedViewElementHolder()->detailedViewElementRequestsLayout(*this);
}

// --- a lunar feature ----------------------------------------------------------------------------

MoonElementLayout moonElementLayout(double S, ui::Size band, double latitude, double longitude, double diameter,
                                    bool hiddenFace) {
  const double W = band.width, H = band.height;
  const double phi = latitude * kDegree;
  // The far side is measured from its own centre: longitude 170 becomes -10, a little left of the
  // middle of that face.
  const double lambda = (hiddenFace ? longitude - 180.0 : longitude) * kDegree;
  const double r = (S - 8) / 2;
  MoonElementLayout l;
  // Seen from the front, the feature lies sin(lambda)cos(phi)r right of and sin(phi)r above the
  // disc's centre, and the picture moves by the opposite amount. With S = 188, r = 90, H = 208,
  // latitude 30 and longitude 0, y is 10 + 45 = 55, the disc's centre is at 149, and the feature,
  // 45 higher, is at 104, half of H.
  l.moonImageFrame = {(W - S) / 2 - std::sin(lambda) * std::cos(phi) * r, (H - S) / 2 + std::sin(phi) * r, S, S};
  l.clipFrame = {l.moonImageFrame.x() + 4, l.moonImageFrame.y() + 4, S - 8, S - 8};
  // The same as S times diameter / 3476: with S = 180, a feature of 347.6 km gets a ring 18
  // across. The ring stays a circle, whatever the feature's distance from the disc's centre.
  const double d = S * (diameter / kMoonRadiusKm) / 2;
  l.targetFrame = {(W - d) / 2, (H - d) / 2, d, d};
  // Starts at the x where the overlay's pointer line ends, 20 right of the middle.
  l.labelFrame = {W / 2 + 20, H / 2 - 35, W, 20};
  l.hiddenFaceLabelFrame = {10, H - 20, W - 30, 20};
  return l;
}

MoonElementIllustrationDetailledView::MoonElementIllustrationDetailledView()
    : overlay_(std::make_shared<MoonElementOverlay>()),
      label_(std::make_shared<ui::Label>()),
      hiddenFaceLabel_(std::make_shared<ui::Label>()) {
  setBackgroundColor(graphics::Color::black());
  setClipsToBounds(true);
  // Overlay and labels belong to the band itself and the picture to illustration(), so replacing
  // the picture leaves them in place.
  addSubview(overlay_);
  label_->setTextColor(graphics::Color::whiteColor());
  label_->setTextAlignment(graphics::TextAlignment::Left);
  label_->setFont(graphics::Font::systemFont(11));
  label_->setNumberOfLines(3);
  label_->setLineBreakMode(graphics::LineBreakMode::WordWrap);
  label_->setBackgroundColor(std::nullopt);
  addSubview(label_);
  hiddenFaceLabel_->setText(localized("Far side"));
  hiddenFaceLabel_->setTextColor(graphics::Color::darkGray());
  hiddenFaceLabel_->setTextAlignment(graphics::TextAlignment::Right);
  hiddenFaceLabel_->setFont(graphics::Font::systemFont(11));
  hiddenFaceLabel_->setNumberOfLines(3);
  hiddenFaceLabel_->setBackgroundColor(std::nullopt);
  addSubview(hiddenFaceLabel_);
}

MoonElementIllustrationDetailledView::~MoonElementIllustrationDetailledView() = default;

bool MoonElementIllustrationDetailledView::computeLayoutParameters() {
  const Value& o = object();
  // False means that layout_ and the label frames are unchanged, and callers then place nothing.
  if (o.isNull()) return false;
  const double S = illustration()->bounds().size.height - 20;
  layout_ = moonElementLayout(S, frame().size, o["latitude"].toDouble(), o["longitude"].toDouble(),
                              o["diameter"].toDouble(), o["hiddenFace"].toBool());
  label_->setFrame(layout_.labelFrame);
  hiddenFaceLabel_->setFrame(layout_.hiddenFaceLabelFrame);
  return true;
}

void MoonElementIllustrationDetailledView::placeOverlay() {
  if (moonImageView_) moonImageView_->setFrame(layout_.moonImageFrame);
  // With the overlay covering the band's bounds, the target and clip frames can be used in it
  // without conversion.
  overlay_->setFrame(bounds());
  overlay_->setTargetFrame(layout_.targetFrame);
  overlay_->setClipFrame(layout_.clipFrame);
  overlay_->setNeedsDisplay();
}

void MoonElementIllustrationDetailledView::setObject(const Value& object) {
  IllustrationDetailedView::setObject(object);
  label_->setText(object["name"].toString());
  if (computeLayoutParameters()) placeOverlay();
}

void MoonElementIllustrationDetailledView::refreshMoonView() {
  if (moonImageView_) moonImageView_->removeFromSuperview();
  moonImageView_.reset();
  if (!computeLayoutParameters()) return;
  moonImageView_ = std::make_shared<MoonImageView>(layout_.moonImageFrame);
  illustration()->addSubview(moonImageView_);
  // The picture renders here for the first time, as its constructor only stores the frame. The
  // second argument selects the far face when it isn't 0.
  moonImageView_->setPhase(phase_, object()["hiddenFace"].toBool() ? 1.0f : 0.0f);
}

void MoonElementIllustrationDetailledView::setFrame(const ui::Rect& f) {
  IllustrationDetailedView::setFrame(f);
  // Frames set before the first refreshMoonView build nothing; that call makes the first picture.
  if (moonImageView_) refreshMoonView();
}

void MoonElementIllustrationDetailledView::layoutSubviews() {
  IllustrationDetailedView::layoutSubviews();
  if (computeLayoutParameters()) placeOverlay();
}

}  // namespace velmora
