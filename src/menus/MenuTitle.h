#pragma once
// The title view of the menus and of the modal panel: a title, optionally a subtitle
// under it, set at once or with short cross-fades that change only what changed.
//
//   setTitle(title, subtitle)              at once; with a subtitle the title takes the
//                                          smaller subtitle-mode font
//   setTitle(title, subtitle, animated [, alignment])
//                                          animated: one of four changes (title and
//                                          subtitle, title only, subtitle only, removing the
//                                          subtitle) or nothing, compared with the texts
//                                          shown; each fade lasts 0.2 s and the new texts
//                                          arrive when the fade-out ends
//   setTextAlignment                       0 left, 1 centre, 2 right, for both labels
//   updateAppearance                       the same texts again in the colours of the moment
//                                          (on every NightVision change)
// Layout: without subtitle the title is centred in the height; with one, the pair is
// centred in the height less 12 and the subtitle overlaps the title's box by 6 points.
// Main thread only.
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace velmora {

class MenuAppearanceProxy;

class MenuTitle : public ui::View {
 public:
  static constexpr double kFadeDuration = 0.2;  // seconds

  explicit MenuTitle(ui::Rect frame = {});

  void setTitle(const std::string& title, const std::string& subtitle);
  void setTitle(const std::string& title, const std::string& subtitle, bool animated);
  void setTitle(const std::string& title, const std::string& subtitle, bool animated, int alignment);
  void setTextAlignment(int alignment);
  int textAlignment() const { return textAlignment_; }
  void updateAppearance();

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& subtitleLabel() const { return subtitleLabel_; }
  bool hasSubtitle() const { return !subtitleLabel_->text().empty(); }

  void layoutSubviews() override;

 private:
  void setTexts(const std::string& title, const std::string& subtitle, bool subtitleModeTitle);
  void applyAlignment(int alignment);
  void changeTitleTo(const std::string& title, int alignment);
  void changeSubtitle(const std::string& subtitle, int alignment);
  void changeTitleTo(const std::string& title, const std::string& subtitle, int alignment);
  void removeSubtitle();

  MenuAppearanceProxy& proxy_;
  std::shared_ptr<ui::Label> titleLabel_, subtitleLabel_;
  int textAlignment_ = 0;
  bool subtitleModeTitle_ = false;  // the shown title is in the subtitle-mode font
  ObserverToken nightVision_;
};

}  // namespace velmora
