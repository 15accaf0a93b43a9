#include "shopmenus/ProductCell.h"

#include <algorithm>
#include <cmath>

#include "menus/MenuAppearanceProxy.h"
#include "menus/MenuImages.h"
#include "menus/ModalViewController.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Text.h"
#include "services/SettingsManager.h"
#include "shopmenus/ShopTexts.h"
#include "shopmenus/VelmoraShareCredentialsView.h"

namespace velmora {

namespace {

graphics::Font fontOf(const graphics::TextAttributes& attributes) {
  return attributes.font.value_or(graphics::Font::systemFont(12));
}

graphics::AttributedString textIn(const std::string& text, const graphics::Font& font) {
  graphics::TextAttributes attributes;
  attributes.font = font;
  return graphics::AttributedString(text, attributes);
}

bool isPhotoSharingPackage(const Value& descriptor) {
  if (!descriptor["id"].isString()) return false;
  const std::string& id = descriptor["id"].string();
  return id == kVelmoraSharePackageId || id == kVelmoraSharePackageListedId;
}

}  // namespace

ProductCellTableViewCell::ProductCellTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      proxy_(MenuAppearanceProxy::proxy()) {
  isNightVision_ = SettingsManager::sharedManager().boolForKey("NightVision");
  locale_ = userLanguageCode();
  const bool iPad = proxy_.isIPad();

  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setBackgroundColor(std::nullopt);
  titleLabel_->setTextAlignment(graphics::TextAlignment::Left);
  titleLabel_->setFont(fontOf(proxy_.catalogListFontAttributes()));
  titleLabel_->setTextColor(proxy_.titleColor());
  addSubview(titleLabel_);

  infoLabel_ = std::make_shared<ui::Label>();
  infoLabel_->setBackgroundColor(std::nullopt);
  infoLabel_->setTextAlignment(graphics::TextAlignment::Left);
  infoLabel_->setFont(fontOf(proxy_.detailedViewSmallGraphLabelsFontAttributes()));
  infoLabel_->setTextColor(proxy_.titleColor());
  infoLabel_->setNumberOfLines(2);
  addSubview(infoLabel_);

  legendLabel_ = std::make_shared<ui::TextView>();
  legendLabel_->setBackgroundColor(std::nullopt);
  legendLabel_->setTextAlignment(graphics::TextAlignment::Left);
  legendLabel_->setFont(fontOf(proxy_.catalogListSmallFontAttributes()));
  legendLabel_->setTextColor(proxy_.textColor());
  legendLabel_->setEditable(false);
  legendLabel_->setSelectable(false);
  legendLabel_->setScrollEnabled(false);
  legendLabel_->setTextContainerInset({});
  legendLabel_->setUserInteractionEnabled(false);
  addSubview(legendLabel_);

  for (auto* bar : {&topDownloadBar_, &bottomDownloadBar_}) {
    *bar = std::make_shared<ColoredImageView>();
    (*bar)->setImage(menuImage(iPad ? "downloadBarPortraitIpad.png" : "downloadBarPortraitIphone.png"));
    (*bar)->setColor(proxy_.baseColor());
    addSubview(*bar);
  }

  productIcon_ = std::make_shared<NightVisionImageView>();
  productIcon_->setImage(menuImage("downloadTest2Ipad.png"));
  addSubview(productIcon_);

  horizontalGradient_ = std::make_shared<ColoredImageView>();
  horizontalGradient_->setColor(proxy_.backgroundColor());
  horizontalGradient_->setImage(menuImage("catalogFileMaskHorizontalIpad.png"));
  addSubview(horizontalGradient_);

  velmoraShareCredentialButton_ = std::make_shared<ui::Button>();
  velmoraShareCredentialButton_->setTitle(localized("More..."));
  velmoraShareCredentialButton_->setTitleColor(proxy_.actuatorColor());
  velmoraShareCredentialButton_->setFont(fontOf(proxy_.catalogListSmallFontAttributes()));
  velmoraShareCredentialButton_->addTarget([this](ui::Control&) { velmoraShareCredentialButtonPressed(); },
                                           ui::kTouchDown);
  velmoraShareCredentialButton_->setHidden(true);
  addSubview(velmoraShareCredentialButton_);

  productButton_ = std::make_shared<ProductButton>();
  productButton_->setAppearanceHandler([this] { showInfoText(); });
  addSubview(productButton_);

  button_ = std::make_shared<ui::Button>();
  button_->setBackgroundColor(std::nullopt);
  button_->addTarget([this](ui::Control&) { buttonPressed(); }, ui::kTouchUpInside);
  addSubview(button_);
  setButtonImage();

  setBackgroundColor(std::nullopt);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

ProductCellTableViewCell::~ProductCellTableViewCell() {
  productButton_->setAppearanceHandler(nullptr);
  productButton_->setProduct(nullptr);
}

// Read at each showing: the product tells the cell whenever it is fetched or updated.
std::string ProductCellTableViewCell::infoText() const {
  static const Value none;
  const Value& d = product_ ? product_->shopProductDescription() : none;
  if (!d.isDictionary()) return sizeText_;
  return sizeText_ + productVersionText(d["Version"], product_->productVersionStatus(), product_->productState());
}

void ProductCellTableViewCell::showInfoText() {
  const std::string failure = product_ ? product_->failureText() : std::string();
  const std::string text = failure.empty() ? infoText() : failure;
  if (text == infoLabel_->text()) return;
  infoLabel_->setText(text);
  infoLabel_->setTextColor(failure.empty() ? proxy_.titleColor() : proxy_.actuatorColor());
  setNeedsLayout();
}

void ProductCellTableViewCell::setProduct(Product* product, bool extended) {
  product_ = product;
  productButton_->setProduct(product);
  productButton_->setNeedsDisplay();
  productButton_->setHidden(false);
  isExtented_ = extended;
  setButtonImage();

  const Value none;
  const Value& d = product ? product->shopProductDescription() : none;
  if (d.isDictionary()) {
    const Value& texts = shopTextsForLocale(d, locale_);
    titleLabel_->setText(texts["title"].isString() ? texts["title"].string() : "");
    legendLabel_->setText(texts["abstract"].isString() ? texts["abstract"].string() : "");
    // A product without a size shows no size text (rather than "0 bytes. ").
    std::string size;
    if (isPhotoSharingPackage(d))
      size = packageSizeText(100000000);
    else if (d["packageSize"].isNumber() || d["packageSize"].isString())
      size = packageSizeText(static_cast<uint64_t>(std::max<long long>(0, d["packageSize"].toInteger())));
    sizeText_ = size;
    showInfoText();
    const std::string thumbnail = product->shopThumbnail();
    productIcon_->setImage(thumbnail.empty() ? nullptr : menuImage(thumbnail));
    velmoraShareCredentialButton_->setHidden(!isPhotoSharingPackage(d));
  } else {
    // Nothing to show: a reused cell must not go on showing the row it showed before.
    titleLabel_->setText("");
    legendLabel_->setText("");
    sizeText_.clear();
    infoLabel_->setText("");
    productIcon_->setImage(nullptr);
    velmoraShareCredentialButton_->setHidden(true);
  }
  layoutSubviews();
  setNeedsDisplay();
}

double ProductCellTableViewCell::heightForProduct(Product* product, bool extended, double width, bool narrowDisplay) {
  if (!product) return 0;
  MenuAppearanceProxy& proxy = MenuAppearanceProxy::proxy();
  const double m = proxy.menuItemsMargin(), bw = proxy.shopButtonWidth(), iw = proxy.shopIconWidth(),
               cm = proxy.shopCellMargin();
  const double collapsed = iw + 40 + cm;
  if (!extended) return collapsed;
  const Value& d = product->shopProductDescription();
  const std::string abstract = d["abstract"].isString() ? d["abstract"].string() : "";
  const double textWidth = proxy.isIPad() ? (narrowDisplay ? width - 2 * m : width - (bw + 3 * m + iw)) : width - 2 * m;
  graphics::TextAttributes attributes = proxy.catalogListSmallFontAttributes();
  const double h = std::min(
      1000.0, graphics::measureText(graphics::AttributedString(abstract, attributes), std::max(1.0, textWidth)).height);
  // A short abstract still needs the folded row's height: the thumbnail and the button
  // stand in it, and a shorter row would be covered by the next.
  return std::max(collapsed, proxy.isIPad() ? h + 3 * cm : h + cm + 200);
}

void ProductCellTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const bool iPad = proxy_.isIPad();
  const double W = contentView().bounds().width();
  const double m = proxy_.menuItemsMargin(), bw = proxy_.shopButtonWidth(), iw = proxy_.shopIconWidth(),
               cm = proxy_.shopCellMargin();
  const double L = iPad ? W - (iw + bw + 3 * m) : W - 2 * m;
  const graphics::Size titleSize = graphics::measureText(textIn(titleLabel_->text(), titleLabel_->font()));
  // Up to two lines (why a transfer failed), within the room between the bar and the legend.
  const double infoWidth = std::max(1.0, L - (iw + 2 * m));
  const graphics::Size infoSize = graphics::measureText(textIn(infoLabel_->text(), infoLabel_->font()), infoWidth, 2);
  const double legendHeight =
      graphics::measureText(textIn(legendLabel_->text(), legendLabel_->font()), std::max(1.0, L)).height;

  // "More..." ends at the row's right margin, as wide as its words; the title and its
  // plus button take the room left of it (the title cut only where that room runs out).
  const bool more = !velmoraShareCredentialButton_->isHidden();
  const graphics::Font moreFont = velmoraShareCredentialButton_->font();
  const double moreWidth =
      iPad ? bw : std::ceil(graphics::measureText(textIn(velmoraShareCredentialButton_->title(), moreFont)).width) + 8;
  const double moreX = W - m - moreWidth;
  const double titleRoom = std::max(0.0, (more ? moreX - m : W - m) - (m + m + 17));
  const double titleWidth = std::min(std::ceil(titleSize.width), titleRoom);
  titleLabel_->setFrame({m, 0, more ? titleWidth : W - 2 * m, 40});
  topDownloadBar_->setFrame({0, cm, 660, 1});
  const double barBottom = cm + 1;
  infoLabel_->setFrame({iw + m, barBottom, L - (iw + 2 * m), infoSize.height});
  productIcon_->setFrame({0, barBottom, iw, iw});
  horizontalGradient_->setFrame({0, barBottom + iw - 40, iw, 40});
  if (iPad) {
    // The button stands on the title's baseline (the title is centred in its 40 points),
    // above the bar: counted from the line's bottom with the descender added, it came
    // down over the first line of the info text (a failure's "The update could not...").
    const graphics::Font& font = titleLabel_->font();
    const double baseline = std::max(0.0, (40 - titleSize.height) / 2) + font.ascender();
    button_->setFrame({m + titleWidth + m, std::min(baseline, cm) - 17, 17, 17});
  } else
    button_->setFrame({m + titleWidth + m, 13, 17, 17});
  const double infoBottom = barBottom + infoSize.height;
  const double legendX = iPad ? iw + m : m;
  const double legendH = isExtented_ ? legendHeight + (iPad ? 30 : 150) : iw;
  legendLabel_->setFrame({legendX, infoBottom, L, legendH});
  if (!iPad) legendLabel_->setExclusionRects({ui::Rect{0, -infoSize.height, iw, iw}, ui::Rect{L - bw, 0, bw, bw}});
  productButton_->setFrame({W - bw - m, infoBottom, bw, bw});
  productButton_->setNeedsDisplay();
  const ui::Rect b = button_->frame();
  velmoraShareCredentialButton_->setFrame({moreX, b.maxY() - (iPad ? 20.0 : 14.0), moreWidth, iPad ? 20.0 : 14.0});
  bottomDownloadBar_->setFrame({0, infoBottom + legendH, 660, 1});
}

void ProductCellTableViewCell::setButtonImage() {
  std::string stem = isExtented_ ? "minusButton" : "plusButton";
  if (isNightVision_) stem += "Nightvision";
  button_->setImage(menuImage(idiomImageName(stem)));
}

void ProductCellTableViewCell::buttonPressed() {
  if (plusButtonAction_) plusButtonAction_(product_);
}

void ProductCellTableViewCell::touchesEnded(const ui::TouchSet&, const ui::Event&) { buttonPressed(); }

void ProductCellTableViewCell::velmoraShareCredentialButtonPressed() {
  auto panel = std::make_shared<ModalViewController>();
  panel->setModalViewContent(std::make_shared<VelmoraShareCredentialsView>());
  NotificationCenter::defaultCenter().post(kShowModalView, panel.get());
}

}  // namespace velmora
