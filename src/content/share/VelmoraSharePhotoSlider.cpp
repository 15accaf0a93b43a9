/*
 * Shows a strip of round thumbnails for the sky area in view, and the container that slides it in
 * and out. Showing the container makes a new slider and asks the content manager for the area's
 * photo list; the manager answers through subscriber callbacks, which replace imageList_, choose a
 * status and reload the table. Each cell is a subscriber too and requests its own thumbnail.
 * webListHasBeenRequested_ separates the device's first list from the service's answer. A tapped
 * row is announced to the map at once, and its descriptor later opens the information view.
 */
#include "content/share/VelmoraSharePhotoSlider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "catalogues/DeepSkyCatalog.h"
#include "menus/HelpDisplayManager.h"
#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "menus/RetryButton.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"
#include "projection/ProjectionManager.h"
#include "services/SettingsManager.h"
#include "skymap/Skyview.h"
#include "skymap/VelmoraShareImageSource.h"

namespace velmora {

namespace {

bool sliderNightVision() { return SettingsManager::sharedManager().boolForKey("NightVision"); }

}  // namespace

std::shared_ptr<graphics::Image> noPhotoSignImage(bool iPad) {
  const std::string name = iPad ? "noVelmoraShareIconIpad.png" : "noVelmoraShareIconIphone.png";
  if (auto bundled = menuImage(name)) return bundled;
  // Not in the bundle: a struck-out frame drawn in the silhouette's one colour.
  const double side = iPad ? 128 : 108, w = side / 16;
  auto context = graphics::Context::create({side, side});
  context->setStrokeColor(graphics::Color::rgba(1, 1, 1));
  context->setLineWidth(w);
  context->beginPath();
  context->addRoundedRect({side * 0.18, side * 0.26, side * 0.64, side * 0.48}, side / 16);
  context->strokePath();
  context->beginPath();
  context->addEllipseInRect({side * 0.40, side * 0.40, side * 0.20, side * 0.20});
  context->strokePath();
  context->beginPath();
  context->moveTo({side * 0.12, side * 0.88});
  context->lineTo({side * 0.88, side * 0.12});
  context->strokePath();
  context->flush();
  return context->image();
}

// --- cell --------------------------------------------------------------------------------

VelmoraSharePhotoCell::VelmoraSharePhotoCell(VelmoraShareContentManager& manager)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kVelmoraSharePhotoCellId), manager_(manager) {
  auto& proxy = MenuAppearanceProxy::proxy();
  nightVision_ = sliderNightVision();
  activityIndicator_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
  activityIndicator_->setColor(proxy.titleColor());
  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setBackgroundColor(std::nullopt);
  nameLabel_->setTextColor(proxy.textColor());
  nameLabel_->setTextAlignment(graphics::TextAlignment::Center);
  nameLabel_->setNumberOfLines(2);
  nameLabel_->setLineBreakMode(graphics::LineBreakMode::WordWrap);
  nameLabel_->setFont(graphics::Font::boldSystemFont(10));
  contentView().addSubview(activityIndicator_);
  contentView().addSubview(nameLabel_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(std::nullopt);
  contentView().setBackgroundColor(std::nullopt);
}

// The manager was given this cell as a plain pointer, so the cell withdraws itself before its
// memory goes.
VelmoraSharePhotoCell::~VelmoraSharePhotoCell() { manager_.cancelRequestFor(this, true); }

void VelmoraSharePhotoCell::setImageHash(const std::string& hash) {
  // Read again for each photo, as a reused cell may have been made before the setting changed.
  nightVision_ = sliderNightVision();
  // A reused cell: the previous photo's thumbnail and name must never land here.
  if (requestInProgress_) manager_.cancelRequestFor(this, false);
  image_.reset();
  nameLabel_->setText("");
  imageHash_ = hash;
  setNeedsDisplay();
  activityIndicator_->startAnimating();
  // Set before the request, because an answer given inside the call clears it. Set afterwards, it
  // would stay true with nothing pending.
  requestInProgress_ = true;
  manager_.requestThumbImage(hash, this, 0);  // may answer at once, from the caches
}

void VelmoraSharePhotoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  auto& proxy = MenuAppearanceProxy::proxy();
  // Centres the icon square in the row: an icon of 60 in a container of 80, for example, leaves an
  // offset of 10 on each side. drawRect uses the same sum, so the spinner and the name sit inside
  // the ring.
  const double s = proxy.iconSize(), o = (proxy.iconContainerSize() - s) / 2;
  activityIndicator_->setFrame({o, o, s, s});
  nameLabel_->setTransform(graphics::AffineTransform::identity());
  nameLabel_->setFrame({o, o, s, s});
  // In portrait the slider turns its whole table by 270 degrees; this further 90 makes a full
  // turn, and the name reads upright.
  if (!ui::mainScreenIsLandscape()) nameLabel_->setTransform(graphics::AffineTransform::rotation(std::numbers::pi / 2));
}

void VelmoraSharePhotoCell::drawRect(graphics::Context& context, const ui::Rect&) {
  auto& proxy = MenuAppearanceProxy::proxy();
  const double s = proxy.iconSize(), o = (proxy.iconContainerSize() - s) / 2;
  const ui::Rect square{o, o, s, s};
  // This wide black ring goes under the photo and the thin coloured one over it at the end. The
  // black one reaches 1.5 outside the circle and the coloured one 0.5, which leaves a narrow dark
  // rim around the colour.
  context.setStrokeColor(graphics::Color::black());
  context.setLineWidth(3);
  context.beginPath();
  context.addEllipseInRect(square);
  context.strokePath();
  if (image_) {
    // The clip and the blend mode set below must not reach the coloured ring, so the state is
    // saved here and restored after the photo.
    context.save();
    context.beginPath();
    context.addEllipseInRect(square);
    context.clip();
    // Plus-darker adds the two colours and subtracts one in each channel. Over pure red, a photo
    // pixel of (0.8, 0.6, 0.4) becomes (0.8, 0, 0), so only the red part of the photo is left.
    if (nightVision_) {
      context.setFillColor(graphics::Color::rgba(1, 0, 0, 1));
      context.fillRect(square);
      context.setBlendMode(graphics::BlendMode::PlusDarker);
    }
    context.drawImage(*image_, square);
    context.restore();
  }
  context.setStrokeColor(proxy.baseColor());
  context.setLineWidth(1);
  context.beginPath();
  context.addEllipseInRect(square);
  context.strokePath();
}

void VelmoraSharePhotoCell::velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>& image, int, Kind) {
  image_ = image;
  requestInProgress_ = false;
  setNeedsDisplay();
  activityIndicator_->stopAnimating();
}

// The name arrives apart from the thumbnail, so the spinner and requestInProgress_ are left alone
// here.
void VelmoraSharePhotoCell::velmoraShareManagerProvidesImageDescriptor(const Value& descriptor, int) {
  nameLabel_->setText(descriptor["name"].toString());
}

// The ring is redrawn empty, since setImageHash dropped the former photo when it made the request.
void VelmoraSharePhotoCell::velmoraShareManagerCancelsImage(int, Kind) {
  requestInProgress_ = false;
  setNeedsDisplay();
  activityIndicator_->stopAnimating();
}

void VelmoraSharePhotoCell::velmoraShareManagerHasBrokenLinkImage(int, Kind) {
  requestInProgress_ = false;
  setNeedsDisplay();
  activityIndicator_->stopAnimating();
}

// --- slider ------------------------------------------------------------------------------

VelmoraSharePhotoSlider::VelmoraSharePhotoSlider(VelmoraShareContentManager& manager) : manager_(manager) {
  auto& proxy = MenuAppearanceProxy::proxy();
  setBackgroundColor(std::nullopt);
  activityIndicator_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
  activityIndicator_->setColor(proxy.titleColor());
  addSubview(activityIndicator_);
  statusImage_ = std::make_shared<ColoredImageView>();
  statusImage_->setColor(proxy.holo1Color());
  statusImage_->setHidden(true);
  addSubview(statusImage_);
  tableView_ = std::make_shared<ui::TableView>();
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->setBackgroundColor(std::nullopt);
  tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
  tableView_->setShowsVerticalScrollIndicator(false);
  addSubview(tableView_);
  // The words lie over the sky and its star names: on the helps' dark backing, in the
  // menus' title colour, they stay readable.
  statusBacking_ = HelpDisplayManager::makeBacking(HelpDisplayManager::kSolidBackingAlpha);
  statusBacking_->setHidden(true);
  // Added before the label and the button, since later subviews lie in front of earlier ones.
  addSubview(statusBacking_);
  statusLabel_ = std::make_shared<ui::Label>();
  statusLabel_->setBackgroundColor(std::nullopt);
  statusLabel_->setTextColor(proxy.titleColor());
  statusLabel_->setFont(graphics::Font::systemFont(13));
  statusLabel_->setTextAlignment(graphics::TextAlignment::Center);
  statusLabel_->setNumberOfLines(0);
  statusLabel_->setLineBreakMode(graphics::LineBreakMode::WordWrap);
  statusLabel_->setHidden(true);
  addSubview(statusLabel_);
  // Trying again repeats the last area, which refreshListFor keeps in point_ and fov_.
  retryButton_ = makeRetryButton(graphics::Font::systemFont(13), [this] { refreshListFor(point_, fov_); });
  addSubview(retryButton_);
  closeButton_ = std::make_shared<ui::Button>();
  closeButton_->setTitleColor(proxy.actuatorColor());
  // The phone's picture on a tablet and the tablet's on a phone: the small one fits the
  // tablet's strip corner.
  const bool night = sliderNightVision();
  std::string close = proxy.isIPad() ? (night ? "closeButtonNightvisionIphone.png" : "closeButtonIphone.png")
                                     : (night ? "closeButtonNightvisionIpad.png" : "closeButtonIpad.png");
  closeButton_->setImage(menuImage(close));
  // The button only posts the wish to close; the slider neither hides nor removes itself.
  closeButton_->addTarget(
      [](ui::Control&) { NotificationCenter::defaultCenter().post(kRequestVelmorashareSliderClosed); }, ui::kTouchDown);
  addSubview(closeButton_);
}

VelmoraSharePhotoSlider::~VelmoraSharePhotoSlider() {
  // The table is held by a shared pointer and could outlive the slider, so its plain pointers back
  // to the slider are cleared first.
  tableView_->setDataSource(nullptr);
  tableView_->setDelegate(nullptr);
  manager_.cancelRequestFor(this, true);
}

void VelmoraSharePhotoSlider::refreshListFor(RaDec point, float fov) {
  point_ = point;
  fov_ = fov;
  // Cleared before the request, so that a list delivered inside the call is judged as the device's
  // own and not as the service's answer.
  webListHasBeenRequested_ = false;
  manager_.requestImageListForRa(point.ra, point.de, fov, this);
  tableView_->reloadData();
}

void VelmoraSharePhotoSlider::layoutSubviews() {
  const ui::Rect b = bounds();
  const auto& proxy = MenuAppearanceProxy::proxy();
  // A turned view takes its frame through its transform: set the untransformed size first.
  tableView_->setTransform(graphics::AffineTransform::identity());
  tableView_->setFrame({0, 0, b.width(), b.height()});
  if (!ui::mainScreenIsLandscape()) {
    // The table scrolls along its height, so for the portrait band it gets swapped sides about the
    // same centre and is then turned. For bounds of 400 by 80 the frame is x 160, y -160, 80 wide
    // and 400 high; its centre is (200, 40), and once turned it covers the band exactly.
    tableView_->setFrame({(b.width() - b.height()) / 2, (b.height() - b.width()) / 2, b.height(), b.width()});
    tableView_->setTransform(graphics::AffineTransform::rotation(3 * std::numbers::pi / 2));
  }
  closeButton_->setFrame({b.width() - 30, 0, 30, 30});
  const double s = proxy.iconSize();
  const ui::Rect centre{(b.width() - s) / 2, (b.height() - s) / 2, s, s};
  activityIndicator_->setFrame(centre);
  statusImage_->setFrame(centre);
  // The words, and the button under them in a column or beside them in a band, clear of
  // the close button's corner; the backing just round them (and the button).
  const double m = 8, buttonWidth = 110, buttonHeight = 30;
  // The button's visibility decides how much room the words get, so setStatus asks for a new
  // layout after changing it.
  const bool withButton = !retryButton_->isHidden();
  ui::Rect words, said;
  if (b.width() > b.height()) {
    // Words and button side by side, the pair centred in the band left of the close button.
    const double band = std::max(0.0, b.width() - 30 - 2 * m), button = withButton ? buttonWidth + m : 0;
    const double room = std::max(0.0, band - button), h = std::max(0.0, b.height() - 2 * m);
    const double w = std::min(room, std::ceil(statusLabel_->sizeThatFits({room, h}).width));
    const double x = m + (band - w - button) / 2;
    words = {x, m, w, h};
    retryButton_->setFrame({x + w + m, (b.height() - buttonHeight) / 2, buttonWidth, buttonHeight});
    said = withButton ? words.unionWith(retryButton_->frame()) : words;
  } else {
    const double bottom = b.height() - m - (withButton ? buttonHeight + m : 0);
    const ui::Rect room{m, 30, std::max(0.0, b.width() - 2 * m), std::max(0.0, bottom - 30)};
    // The height of 10000 stands for no limit while measuring; the result is then cut to the room
    // there is. With bounds of 100 by 500 and the button shown, the room is 424 high from y = 30,
    // so words 64 high start at 210 and the button, narrowed to 84, at 282.
    const double h = std::min(room.height(), std::ceil(statusLabel_->sizeThatFits({room.width(), 10000}).height));
    // Down the middle of the column, the button right under the words.
    const double top = room.y() + (room.height() - h) / 2;
    words = {room.x(), top, room.width(), h};
    const double bw = std::min(buttonWidth, b.width() - 2 * m);
    retryButton_->setFrame({(b.width() - bw) / 2, words.maxY() + m, bw, buttonHeight});
    said = withButton ? words.unionWith(retryButton_->frame()) : words;
  }
  statusLabel_->setFrame(words);
  const double pad = HelpDisplayManager::kBackingPadding;
  // The negative inset grows the rectangle by the padding, and the intersection keeps the backing
  // from sticking out of the strip.
  statusBacking_->setFrame(said.insetBy(-pad, -pad).intersection(b));
  statusBacking_->setHidden(statusLabel_->isHidden());
}

std::shared_ptr<ui::TableViewCell> VelmoraSharePhotoSlider::cellForRowAtIndexPath(ui::TableView& table,
                                                                                  ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<VelmoraSharePhotoCell>(
      table.dequeueReusableCellWithIdentifier(kVelmoraSharePhotoCellId));
  if (!cell) cell = std::make_shared<VelmoraSharePhotoCell>(manager_);
  // Giving the cell its hash is what starts the thumbnail request, so photos are requested as the
  // table asks for their rows. A row outside the list gets a cell with no request.
  if (path.row >= 0 && std::size_t(path.row) < imageList_.size()) cell->setImageHash(imageList_[path.row]);
  return cell;
}

double VelmoraSharePhotoSlider::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
  return MenuAppearanceProxy::proxy().iconContainerSize();
}

void VelmoraSharePhotoSlider::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
  if (imageList_.empty() || path.row < 0 || std::size_t(path.row) >= imageList_.size()) return;
  // The descriptor callback pairs whatever arrives with touchedImageHash_, so the request of an
  // earlier tap is withdrawn before the hash changes. Otherwise the old photo's descriptor could
  // be posted under the new photo's hash.
  manager_.cancelRequestFor(this, false);
  touchedImageHash_ = imageList_[path.row];
  manager_.requestImageDescriptor(touchedImageHash_, this, 0);
  // Posted without waiting for the descriptor, so the map can start on the photo while the
  // information is still on its way.
  NotificationCenter::defaultCenter().post(kDisplayVelmorashareImageOnMap, nullptr,
                                           Value(Value::Dictionary{{"imageHash", Value(touchedImageHash_)}}));
}

void VelmoraSharePhotoSlider::setStatus(Status status) {
  status_ = status;
  const bool said = status == Status::NoService || status == Status::ServiceFailed;
  statusLabel_->setText(status == Status::NoService       ? localized("shareNoServerHint")
                        : status == Status::ServiceFailed ? localized("shareServerFailedHint")
                                                          : std::string());
  statusLabel_->setHidden(!said);
  statusBacking_->setHidden(!said);
  // Trying again is offered only when a service is set up and failed; with no service address
  // another attempt could bring nothing.
  retryButton_->setHidden(status != Status::ServiceFailed);
  if (said) {
    statusImage_->setHidden(true);
    activityIndicator_->stopAnimating();
    // The frames depend on the measured text and on whether the button shows, and both have just
    // changed.
    setNeedsLayout();
    return;
  }
  switch (status) {
    case Status::Pending:
      statusImage_->setHidden(true);
      activityIndicator_->startAnimating();
      break;
    case Status::NoImage:
      statusImage_->setImage(noPhotoSignImage(MenuAppearanceProxy::proxy().isIPad()));
      statusImage_->setNeedsDisplay();
      statusImage_->setHidden(false);
      activityIndicator_->stopAnimating();
      // The sign takes its place in layoutSubviews, so a layout is requested along with the new
      // picture.
      setNeedsLayout();
      break;
    case Status::Clear:
    case Status::NoService:
    case Status::ServiceFailed:
      statusImage_->setHidden(true);
      activityIndicator_->stopAnimating();
      break;
  }
}

void VelmoraSharePhotoSlider::velmoraShareUpdatesImageList(const std::vector<std::string>& hashes) {
  // The list replaces the former one as a whole, so the manager has to pass the complete set of
  // hashes, not just the additions.
  imageList_ = hashes;
  // An empty list is final only once the service has been asked: before that it means wait,
  // afterwards that the area has no photo. If the device knows 3 photos and the service then lists
  // 5, the strip shows 3 rows with the spinner, then 5 rows without it.
  if (!webListHasBeenRequested_ && hashes.empty())
    setStatus(Status::Pending);
  else if (webListHasBeenRequested_ && !hashes.empty())
    setStatus(Status::Clear);
  else if (webListHasBeenRequested_)
    setStatus(Status::NoImage);
  else
    // The local list has photos and the service has not answered yet: the list shows,
    // and the spinner says more may come.
    setStatus(Status::Pending);
  tableView_->reloadData();
}

void VelmoraSharePhotoSlider::velmoraShareManagerStartsLoadingImageList() {
  // From here on, a list that arrives counts as the service's answer, until refreshListFor starts
  // over.
  webListHasBeenRequested_ = true;
  setStatus(Status::Pending);
}

void VelmoraSharePhotoSlider::velmoraShareManagerHasBrokenImageList() {
  // No more is coming for this area: the device's photos show alone, and without any
  // the strip says why rather than spinning on.
  if (!imageList_.empty())
    setStatus(Status::Clear);
  else
    setStatus(velmoraShareBaseURL().empty() ? Status::NoService : Status::ServiceFailed);
}

void VelmoraSharePhotoSlider::velmoraShareManagerProvidesImageDescriptor(const Value& descriptor, int) {
  if (!descriptor.isDictionary()) return;
  Value object;
  // The order is the priority. A photo naming both Messier 31 and NGC 224 is looked up as Messier
  // 31 only, since the loop stops at the first number that is not zero.
  const std::pair<const char*, Value (DeepSkyCatalog::*)(uint32_t) const> lookups[] = {
      {"messier", &DeepSkyCatalog::deepSkyForMessiervalue},
      {"ngc", &DeepSkyCatalog::deepSkyForNGCvalue},
      {"ic", &DeepSkyCatalog::deepSkyForICvalue}};
  for (const auto& [key, lookup] : lookups) {
    // A catalogue the descriptor does not name gives the default 0 and is passed over.
    std::int64_t number = descriptor[key].toInteger(0);
    if (number == 0) continue;
    // The first catalogue the photo names decides, found or not.
    if (number > 0 && number <= 0xFFFFFFFFll) object = (DeepSkyCatalog::sharedCatalog().*lookup)(uint32_t(number));
    break;
  }
  Value::Dictionary info;
  // Only a catalogue hit gives a dictionary. In the other cases the photo's own descriptor is
  // shown, under a different kind.
  if (object.isDictionary()) {
    info.set("kind", Value("D"));
    info.set("object", object);
  } else {
    info.set("kind", Value("VLR"));
    info.set("object", descriptor);
  }
  info.set("imageHash", Value(touchedImageHash_));
  NotificationCenter::defaultCenter().post(kDisplayObjectInfoView, this, Value(std::move(info)));
}

void VelmoraSharePhotoSlider::velmoraShareManagerProvidesImage(const std::shared_ptr<graphics::Image>&, int, Kind) {
  setNeedsLayout();
}
void VelmoraSharePhotoSlider::velmoraShareManagerCancelsImage(int, Kind) { setNeedsLayout(); }
void VelmoraSharePhotoSlider::velmoraShareManagerHasBrokenLinkImage(int, Kind) { setNeedsLayout(); }

// --- container ---------------------------------------------------------------------------

VelmoraShareSliderContainer::VelmoraShareSliderContainer(ui::Rect frame, VelmoraShareContentManager* manager)
    : PhotoSliderContainer(frame), manager_(manager) {
  setBackgroundColor(std::nullopt);
  setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
}

VelmoraShareContentManager& VelmoraShareSliderContainer::manager() const {
  // The shared manager is asked for only on use, so building a container without a manager of its
  // own does not yet create it.
  return manager_ ? *manager_ : VelmoraShareContentManager::sharedManager();
}

void VelmoraShareSliderContainer::showSlider() {
  if (!isHidden_) return;
  if (slider_) slider_->removeFromSuperview();  // one still sliding out
  slider_ = std::make_shared<VelmoraSharePhotoSlider>(manager());
  addSubview(slider_);
  // Placed beyond the edge before the animation starts, so that the slide has a starting position
  // to move from.
  hiddenLayout();
  ProjectionManager& projection = ProjectionManager::sharedManager();
  slider_->refreshListFor(projection.eyeViewEq(), projection.fov());
  isHidden_ = false;
  // The animation may outlive the container: it holds it weakly.
  std::weak_ptr<ui::View> self = weak_from_this();
  ui::View::animate(kSlideDuration, [this, self] {
    if (self.lock()) visibleLayout();
  });
}

void VelmoraShareSliderContainer::hideSlider() {
  if (isHidden_) return;
  // Changed at the start of the slide, not at its end: touches pass through the leaving strip at
  // once, and a showSlider during the slide is accepted and replaces it.
  isHidden_ = true;
  // Held weakly, so the pending animation does not keep a replaced slider alive. slider_ itself
  // stays set until the completion, which keeps the strip visible while it moves.
  std::weak_ptr<VelmoraSharePhotoSlider> leaving = slider_;
  std::weak_ptr<ui::View> self = weak_from_this();
  ui::View::animate(
      kSlideDuration,
      [this, self] {
        if (self.lock()) hiddenLayout();
      },
      [this, self, leaving](bool) {
        if (!self.lock()) return;
        auto s = leaving.lock();
        // Gone only if no new slider replaced it meanwhile.
        if (s && s == slider_ && isHidden_) {
          s->removeFromSuperview();
          slider_.reset();
        }
      });
}

// A change of size or orientation while hidden has to move the strip beyond the edge that now
// applies, so the hidden case is laid out as well.
void VelmoraShareSliderContainer::layoutSubviews() { isHidden_ ? hiddenLayout() : visibleLayout(); }

void VelmoraShareSliderContainer::hiddenLayout() {
  if (!slider_) return;
  const ui::Rect b = bounds();
  // Out past the screen's edge the strip lies along: the left one for the landscape
  // column, the bottom one for the portrait band.
  if (ui::mainScreenIsLandscape())
    slider_->setFrame({-b.width(), 0, b.width(), b.height()});
  else
    slider_->setFrame({0, b.height(), b.width(), b.height()});
  slider_->layoutIfNeeded();
}

void VelmoraShareSliderContainer::visibleLayout() {
  if (!slider_) return;
  const ui::Rect b = bounds();
  slider_->setFrame({0, 0, b.width(), b.height()});
  // Laying the subviews out now, rather than at the next pass, brings their new frames into the
  // animation that showSlider runs this in.
  slider_->setNeedsLayout();
  slider_->layoutIfNeeded();
}

bool VelmoraShareSliderContainer::pointInside(ui::Point p, const ui::Event*) const {
  // While hidden, the container claims no touches although it keeps its frame, so they reach the
  // views behind it.
  return !isHidden_ && bounds().contains(p);
}

}  // namespace velmora
