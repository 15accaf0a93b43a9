/*
 * Draws one story row and refills it when the row is given another product. setProduct is the
 * entry: it stores the product, hands it to the button, reads the shop descriptor into the labels,
 * cover and month marks, and ends with a layout pass. The info line has a second path, since the
 * button's appearance handler calls showInfoText, which reads the product again. Frames come from
 * computeLayoutRects, which fills the rectangle members that setProduct and layoutSubviews then
 * apply.
 */
#include "shopmenus/StoriesCell.h"

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Screen.h"
#include "services/GeolocationManager.h"
#include "shopmenus/ShopTexts.h"
#include "stories/Book.h"

namespace velmora {

namespace {
graphics::Font storiesFontOf(const graphics::TextAttributes& attributes) {
  return attributes.font.value_or(graphics::Font::systemFont(12));
}
}  // namespace

// --- month letters --------------------------------------------------------------------------

StoriesCellMonthIndicator::StoriesCellMonthIndicator(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  monthLabel_ = std::make_shared<ui::Label>();
  monthLabel_->setTextAlignment(graphics::TextAlignment::Center);
  monthLabel_->setBackgroundColor(std::nullopt);
  monthLabel_->setAlpha(0.5);
  addSubview(monthLabel_);
  // Applies the outlined look: selected_ is already false, but the colours and border are set only
  // in setSelected. It uses monthLabel_, so the label must exist by now.
  setSelected(false);
}

// An indicator is switched back and forth as its row is reused, so each branch undoes what the
// other set: a fill with border width 0 against no fill with border width 1.
void StoriesCellMonthIndicator::setSelected(bool selected) {
  selected_ = selected;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  monthLabel_->setFont(graphics::Font::boldSystemFont(12));
  if (selected) {
    monthLabel_->setTextColor(proxy.backgroundColor());
    monthLabel_->setBackgroundColor(proxy.baseColor());
    monthLabel_->setBorderWidth(0);
  } else {
    monthLabel_->setTextColor(proxy.baseColor());
    monthLabel_->setBackgroundColor(std::nullopt);
    monthLabel_->setBorderWidth(1);
    monthLabel_->setBorderColor(proxy.baseColor());
  }
  setNeedsLayout();
}

void StoriesCellMonthIndicator::layoutSubviews() { monthLabel_->setFrame(bounds()); }

StoriesCellBestViewIndicator::StoriesCellBestViewIndicator(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(std::nullopt);
  const char* letters[] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
  for (std::size_t i = 0; i < 12; ++i) {
    months_[i] = std::make_shared<StoriesCellMonthIndicator>();
    months_[i]->setMonthLetter(letters[i]);
    addSubview(months_[i]);
  }
}

void StoriesCellBestViewIndicator::setVisibilityMonth(const std::string& months) {
  if (months.size() != 12) return;
  // Only the character '1' marks a month and any other clears it, so a full mask replaces all
  // earlier marks. "110000000001" fills January, February and December.
  for (std::size_t i = 0; i < 12; ++i) months_[i]->setSelected(months[i] == '1');
}

void StoriesCellBestViewIndicator::layoutSubviews() {
  const double w = bounds().width(), h = bounds().height();
  // Squares of side h with gaps of 2 points; 22 is the sum of the 11 gaps. For w = 262 and h = 20
  // the first starts at 262 - 240 - 22 = 0 and the last at 242, ending at 262.
  for (int i = 0; i < 12; ++i) months_[std::size_t(i)]->setFrame({w - 12 * h - 22 + i * (h + 2), 0, h, h});
}

// --- the cell -------------------------------------------------------------------------------

StoriesCellTableViewCell::StoriesCellTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      proxy_(MenuAppearanceProxy::proxy()) {
  const bool iPad = proxy_.isIPad();
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setBackgroundColor(std::nullopt);
  titleLabel_->setTextAlignment(graphics::TextAlignment::Left);
  titleLabel_->setFont(storiesFontOf(proxy_.catalogListFontAttributes()));
  titleLabel_->setTextColor(proxy_.titleColor());
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  addSubview(titleLabel_);

  legendLabel_ = std::make_shared<ui::TextView>();
  legendLabel_->setBackgroundColor(std::nullopt);
  legendLabel_->setTextAlignment(graphics::TextAlignment::Left);
  legendLabel_->setFont(storiesFontOf(proxy_.catalogListSmallFontAttributes()));
  legendLabel_->setTextColor(proxy_.textColor());
  legendLabel_->setEditable(false);
  legendLabel_->setSelectable(false);
  legendLabel_->setScrollEnabled(false);
  legendLabel_->setTextContainerInset({});
  addSubview(legendLabel_);

  topDownloadBar_ = std::make_shared<ColoredImageView>();
  topDownloadBar_->setImage(menuImage(iPad ? "downloadBarPortraitIpad.png" : "downloadBarPortraitIphone.png"));
  topDownloadBar_->setColor(proxy_.baseColor());
  addSubview(topDownloadBar_);

  productIcon_ = std::make_shared<NightVisionImageView>();
  productIcon_->setImage(menuImage("downloadTest2Ipad.png"));
  addSubview(productIcon_);

  horizontalGradient_ = std::make_shared<ColoredImageView>();
  horizontalGradient_->setImage(menuImage("catalogFileMaskHorizontalIpad.png"));
  horizontalGradient_->setColor(proxy_.backgroundColor());
  addSubview(horizontalGradient_);

  for (auto* label : {&infoLabel_, &visibilityLabel_}) {
    *label = std::make_shared<ui::Label>();
    (*label)->setBackgroundColor(std::nullopt);
    (*label)->setFont(storiesFontOf(proxy_.detailedViewSmallGraphLabelsFontAttributes()));
    (*label)->setTextColor(proxy_.titleColor());
    (*label)->setTextAlignment(graphics::TextAlignment::Left);
    addSubview(*label);
  }
  // On the iPad both labels lie on the same line, so this one runs up to the right margin; on the
  // phone they are stacked and both stay left aligned.
  if (iPad) visibilityLabel_->setTextAlignment(graphics::TextAlignment::Right);

  storiesCellBestViewIndicator_ = std::make_shared<StoriesCellBestViewIndicator>();
  addSubview(storiesCellBestViewIndicator_);

  productButton_ = std::make_shared<StoryProductButton>();
  productButton_->setAppearanceHandler([this] { showInfoText(); });
  addSubview(productButton_);

  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// The button is shared and may outlive the cell, so the handler that holds a bare pointer to this
// cell goes first; taking the product away after that can no longer call back into it.
StoriesCellTableViewCell::~StoriesCellTableViewCell() {
  productButton_->setAppearanceHandler(nullptr);
  productButton_->setProduct(nullptr);
}

// Read at each showing: the product tells the cell whenever it is fetched or updated.
std::string StoriesCellTableViewCell::infoText() const {
  static const Value none;
  const Value& d = product_ ? product_->shopProductDescription() : none;
  if (!d.isDictionary()) return sizeText_;
  return sizeText_ + productVersionText(d["Version"], product_->productVersionStatus(), product_->productState());
}

// A failure text replaces the size and version and takes the actuator colour. Without one the
// title colour is set again, so an earlier failure leaves no trace.
void StoriesCellTableViewCell::showInfoText() {
  const std::string failure = product_ ? product_->failureText() : std::string();
  infoLabel_->setText(failure.empty() ? infoText() : failure);
  infoLabel_->setTextColor(failure.empty() ? proxy_.titleColor() : proxy_.actuatorColor());
}

// Keeps a raw pointer that later appearance changes read again, so the product must stay alive
// while the cell holds it. A descriptor that is not a dictionary empties the texts as null does,
// but the product stays in product_ and in the button.
void StoriesCellTableViewCell::setProduct(Product* product) {
  product_ = product;
  const Value none;
  const Value& d = product ? product->shopProductDescription() : none;
  productButton_->setProduct(product);
  // The button's frame is set only here; layoutSubviews places the other views and merely redraws
  // the button. Its rectangle does not depend on the row's width.
  computeLayoutRects();
  productButton_->setFrame(productButtonRect_);
  productButton_->setNeedsDisplay();
  productButton_->setHidden(false);
  if (d.isDictionary()) {
    titleLabel_->setText(d["title"].isString() ? d["title"].string() : "");
    legendLabel_->setText(d["abstract"].isString() ? d["abstract"].string() : "");
    productIcon_->setImage(menuImage(storyCoverImageName(d)));
    std::string size;
    // A missing size leaves the size text empty instead of showing 0 bytes. Negative numbers are
    // raised to 0 before the cast, since -1 would turn into 18446744073709551615.
    if (d["packageSize"].isNumber() || d["packageSize"].isString())
      size = packageSizeText(static_cast<uint64_t>(std::max<long long>(0, d["packageSize"].toInteger())));
    sizeText_ = size;
    showInfoText();

    GeolocationManager& place = GeolocationManager::sharedManager();
    const Value entry = Book::visibilityForLatitude(d);
    // A story without masks for this place shows no month marks (not the previous row's).
    const Value& months = entry["visibilityMonth"];
    storiesCellBestViewIndicator_->setVisibilityMonth(months.isString() ? months.string() : std::string(12, '0'));
    const TimeZone zone = Book::presentZone();
    const int hour = Calendar(zone).components(Clock::current()->now()).hour;
    std::string line = storyVisibilityText(entry, Book::presentMonthIndex(), hour, Book::daylightSavingShift(),
                                           place.presentLocationLongitude(), place.presentLocationLatitude());
    // Without a visibility the line is the place alone, which ends with its own bullet.
    if (!line.ends_with("• ")) line += " • ";
    // For ranking 0 the label can read "2°W 49°N • 8PM → Midnight • Beginners", or "2°W 49°N •
    // Beginners" when there is no visibility.
    visibilityLabel_->setText(line + difficultyText(d["difficultyRanking"]));
  } else {
    titleLabel_->setText("");
    legendLabel_->setText("");
    sizeText_.clear();
    infoLabel_->setText("");
    visibilityLabel_->setText("");
    productIcon_->setImage(nullptr);
    // Twelve zeros, because setVisibilityMonth ignores an empty text and the old marks would stay.
    storiesCellBestViewIndicator_->setVisibilityMonth(std::string(12, '0'));
  }
  layoutSubviews();
  setNeedsDisplay();
}

// A null product gets height 0. The constants make room below the icon for the lines and the
// abstract that computeLayoutRects places, so moving those down needs a change here too. The
// abstract's length and the wanted width play no part.
double StoriesCellTableViewCell::heightForProduct(Product* product, double) {
  if (!product) return 0;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const double base = proxy.shopIconHeight() + proxy.shopCellMargin();
  if (proxy.isIPad()) return base + 150;
  return base + (ui::isLandscape(ui::Screen::main().orientation()) ? 210 : 300);
}

void StoriesCellTableViewCell::computeLayoutRects() {
  const double W = contentView().bounds().width(), m = proxy_.menuItemsMargin(), c = proxy_.shopCellMargin(),
               I = proxy_.shopIconHeight(), b = proxy_.shopButtonWidth();
  titleLabelRect_ = {m, 0, W - 2 * m, 40};
  if (proxy_.isIPad()) {
    // Centres the button in the part of the icon above the 40 point gradient, with the same offset
    // from left and top. With I = 200 and b = 80, x = 40: the button covers 40 to 120 of the free
    // 160.
    const double x = (I - b - 40) / 2;
    topDownloadBarRect_ = {0, c, 660, 1};
    productIconRect_ = {0, c + 1, W, I};
    horizontalGradientRect_ = {0, c + 1 + I - 40, W, 40};
    productButtonRect_ = {x, c + 1 + x, b, b};
    infoLabelRect_ = {m, c + 1 + I - 40, W / 2, 20};
    visibilityLabelRect_ = {0, c + 1 + I - 40, W - m, 20};
    storiesCellBestViewIndicatorRect_ = {W - m - 262, c + 1 + I - 20, 262, 20};
    legendLabelRect_ = {m, c + 1 + I + m, W - 2 * m, 200};
  } else {
    // Here the whole icon height counts: with I = 200 and b = 80, x = 60. The icon starts at 41,
    // below the 40 point title and the 1 point bar, and the text lines follow it in steps of 20.
    const double x = (I - b) / 2;
    topDownloadBarRect_ = {0, 40, 660, 1};
    productIconRect_ = {0, 41, W, I};
    horizontalGradientRect_ = {0, 1 + I, W, 40};
    productButtonRect_ = {x, 41 + x, b, b};
    infoLabelRect_ = {m, 41 + I, W, 20};
    visibilityLabelRect_ = {m, 61 + I, W, 20};
    storiesCellBestViewIndicatorRect_ = {m, 81 + I, 262, 20};
    legendLabelRect_ = {m, 101 + I + m, W - 2 * m, 200};
  }
}

void StoriesCellTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  computeLayoutRects();
  titleLabel_->setFrame(titleLabelRect_);
  topDownloadBar_->setFrame(topDownloadBarRect_);
  productIcon_->setFrame(productIconRect_);
  horizontalGradient_->setFrame(horizontalGradientRect_);
  infoLabel_->setFrame(infoLabelRect_);
  visibilityLabel_->setFrame(visibilityLabelRect_);
  storiesCellBestViewIndicator_->setFrame(storiesCellBestViewIndicatorRect_);
  legendLabel_->setFrame(legendLabelRect_);
  productButton_->setNeedsDisplay();
}

}  // namespace velmora
