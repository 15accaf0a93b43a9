/*
 * Shows a title and an optional subtitle in two labels whose own texts are the record of what is
 * on display: the layout, the comparison in setTitle and updateAppearance read them back. An
 * immediate change runs setTexts and applyAlignment, then asks for layout. An animated one picks a
 * fade that dims the old text first and changes the texts in its completion. Those completions
 * hold the view weakly, so a title destroyed during a fade is left alone.
 */
#include "menus/MenuTitle.h"

#include "menus/MenuAppearanceProxy.h"
#include "services/SettingsManager.h"

namespace velmora {
namespace {

// Any number other than 1 or 2 falls back to left.
graphics::TextAlignment titleAlignmentOf(int a) {
  return a == 1   ? graphics::TextAlignment::Center
         : a == 2 ? graphics::TextAlignment::Right
                  : graphics::TextAlignment::Left;
}

std::shared_ptr<ui::Label> titleViewLabel() {
  auto l = std::make_shared<ui::Label>();
  l->setBackgroundColor(std::nullopt);
  l->setOpaque(false);
  return l;
}

}  // namespace

MenuTitle::MenuTitle(ui::Rect frame) : ui::View(frame), proxy_(MenuAppearanceProxy::proxy()) {
  setClipsToBounds(false);
  setBackgroundColor(std::nullopt);
  setOpaque(false);
  setUserInteractionEnabled(false);
  titleLabel_ = titleViewLabel();
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  subtitleLabel_ = titleViewLabel();
  addSubview(titleLabel_);
  addSubview(subtitleLabel_);
  // Both labels must exist by now, since applyAlignment and layoutSubviews use them without a
  // check.
  applyAlignment(0);
  layoutSubviews();
  // The callback uses a bare this, so the observation must not outlive the view. Its token is the
  // last member declared and is therefore destroyed before the labels.
  nightVision_ = SettingsManager::sharedManager().addObserver(kNightVision, nullptr,
                                                              [this](const Notification&) { updateAppearance(); });
}

void MenuTitle::applyAlignment(int alignment) {
  textAlignment_ = alignment;
  titleLabel_->setTextAlignment(titleAlignmentOf(alignment));
  subtitleLabel_->setTextAlignment(titleAlignmentOf(alignment));
}

void MenuTitle::setTextAlignment(int alignment) { applyAlignment(alignment); }

// The labels' texts as attributed strings of the look's title sets.
void MenuTitle::setTexts(const std::string& title, const std::string& subtitle, bool subtitleModeTitle) {
  // Kept because the texts alone do not tell the font: an animated title over a subtitle has the
  // single-title one, and updateAppearance must repeat that choice.
  subtitleModeTitle_ = subtitleModeTitle;
  // The attributes are fetched from the proxy on every call, which is why setting the same texts
  // again is enough to recolour them.
  auto t = subtitleModeTitle ? proxy_.menuSubtitleFontAttributes() : proxy_.menuTitleFontAttributes();
  titleLabel_->setText(title);
  titleLabel_->setAttributedText(graphics::AttributedString(title, t));
  subtitleLabel_->setText(subtitle);
  if (subtitle.empty())
    subtitleLabel_->setAttributedText(std::nullopt);
  else
    subtitleLabel_->setAttributedText(graphics::AttributedString(subtitle, proxy_.smallerMenuTitleFontAttributes()));
}

void MenuTitle::setTitle(const std::string& title, const std::string& subtitle) { setTitle(title, subtitle, false); }

void MenuTitle::setTitle(const std::string& title, const std::string& subtitle, bool animated) {
  setTitle(title, subtitle, animated, textAlignment_);
}

void MenuTitle::setTitle(const std::string& title, const std::string& subtitle, bool animated, int alignment) {
  if (!animated) {
    setTexts(title, subtitle, !subtitle.empty());
    applyAlignment(alignment);
    setNeedsLayout();
    setNeedsDisplay();
    return;
  }
  // With "A" over "b" shown, "B" changes the title, "A" over "c" only the subtitle, "A" alone
  // removes the subtitle, and "A" over "b" does nothing. Until a running fade-out ends, the labels
  // still hold the old texts and a further call is compared with those.
  bool sameTitle = title == titleLabel_->text();
  const std::string& shown = subtitleLabel_->text();
  if (!sameTitle) {
    if (!subtitle.empty())
      changeTitleTo(title, subtitle, alignment);
    else
      changeTitleTo(title, alignment);
  } else if (subtitle.empty()) {
    removeSubtitle();
  } else if (subtitle != shown) {
    changeSubtitle(subtitle, alignment);
  }
}

void MenuTitle::updateAppearance() { setTexts(titleLabel_->text(), subtitleLabel_->text(), subtitleModeTitle_); }

void MenuTitle::changeTitleTo(const std::string& title, int alignment) {
  auto weak = weak_from_this();
  ui::View::animate(
      kFadeDuration, [this] { titleLabel_->setAlpha(0); },
      [weak, title, alignment](bool) {
        auto self = std::static_pointer_cast<MenuTitle>(weak.lock());
        if (!self) return;
        self->setTexts(title, "", false);
        self->applyAlignment(alignment);
        self->layoutSubviews();
        ui::View::animate(kFadeDuration, [self] { self->titleLabel_->setAlpha(1); });
      });
}

void MenuTitle::changeSubtitle(const std::string& subtitle, int alignment) {
  auto weak = weak_from_this();
  ui::View::animate(
      kFadeDuration, [this] { subtitleLabel_->setAlpha(0); },
      [weak, subtitle, alignment](bool) {
        auto self = std::static_pointer_cast<MenuTitle>(weak.lock());
        if (!self) return;
        self->setTexts(self->titleLabel_->text(), subtitle, self->subtitleModeTitle_);
        self->applyAlignment(alignment);
        // If there was no subtitle before, this layout also lifts the title by 6 points, half of
        // the 12 that the pair's layout takes off the height.
        self->layoutSubviews();
        ui::View::animate(kFadeDuration, [self] { self->subtitleLabel_->setAlpha(1); });
      });
}

void MenuTitle::changeTitleTo(const std::string& title, const std::string& subtitle, int alignment) {
  auto weak = weak_from_this();
  ui::View::animate(
      kFadeDuration, [this] { titleLabel_->setAlpha(0); },
      [weak, title, subtitle, alignment](bool) {
        auto self = std::static_pointer_cast<MenuTitle>(weak.lock());
        if (!self) return;
        // An animated title keeps the single-title font even over a subtitle.
        self->setTexts(title, subtitle, false);
        self->applyAlignment(alignment);
        self->layoutSubviews();
        ui::View::animate(kFadeDuration, [self] {
          self->titleLabel_->setAlpha(1);
          // The subtitle did not fade out here, but an earlier removeSubtitle may have left it
          // transparent.
          self->subtitleLabel_->setAlpha(1);
        });
      });
}

void MenuTitle::removeSubtitle() {
  auto weak = weak_from_this();
  ui::View::animate(
      kFadeDuration,
      [this] {
        // The subtitle's text is still set at this point, so hasSubtitle holds and the title keeps
        // its place above it while the subtitle fades.
        layoutSubviews();
        subtitleLabel_->setAlpha(0);
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<MenuTitle>(weak.lock());
        if (!self) return;
        self->setTexts(self->titleLabel_->text(), "", false);
        // The title slides to the middle; the subtitle label stays transparent until a
        // later subtitle change fades it in.
        ui::View::animate(kFadeDuration, [self] { self->layoutSubviews(); });
      });
}

void MenuTitle::layoutSubviews() {
  double w = frame().width(), h = frame().height();
  double t = proxy_.titleHeight(), s = proxy_.subtitleHeight();
  if (!hasSubtitle()) {
    titleLabel_->setFrame({0, (h - t) / 2, w, t});
    return;
  }
  // With a height of 60 and a title height of 24, the title sits at 12 and the subtitle at 12 + 24
  // - 6 = 30; a title alone would sit at 18.
  double y = (h - 12 - t) / 2;
  titleLabel_->setFrame({0, y, w, t});
  subtitleLabel_->setFrame({0, y + t - 6, w, s});
}

}  // namespace velmora
