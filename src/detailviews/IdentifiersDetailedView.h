#pragma once
// The identifiers section: the object's catalogue names as boxed tags in centred rows.
// It keeps a second list, the names the online lookup found, and shows that one instead
// while the section is open.
//
// Contents
//   IdentifierLabel            one tag: floor(text width + 10) wide, 20 high, in a 25-point row
//   IdentifiersDetailedView    addIdentifier(s) (catalogue or lookup list), clear..., the
//                              row layout; a touch opens or closes it while its header
//                              shows the plus button
//     layoutWithLabels         places the header and the given tags in rows, returns the
//                              height: 20 + 15 (phone) or 30 (tablet) + 25 per row
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "detailviews/DetailedViewElement.h"
#include "platform/ui/Label.h"

namespace velmora {

class DetailedViewSectionHeader;

class IdentifierLabel : public DetailedViewElement {
 public:
  IdentifierLabel();
  void setIdentifier(const std::string& identifier);
  const std::string& identifier() const { return label_->text(); }
  float neededWidth() const { return neededWidth_; }
  float neededHeight() const override { return 25; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> label_;
  float neededWidth_ = 0;
};

class IdentifiersDetailedView : public DetailedViewElement {
 public:
  IdentifiersDetailedView();
  void addIdentifier(const std::string& identifier, bool fromSimbad = false);
  void addIdentifiers(const std::vector<std::string>& identifiers, bool fromSimbad = false);
  void clearIdentifiers();
  void clearSimbadIdentifiers();
  void setExtented(bool extented) override;
  float neededHeight() const override { return extented() ? totalNeededHeightExtended_ : totalNeededHeightStandard_; }
  void layoutSubviews() override;
  float layoutWithLabels(const std::vector<std::shared_ptr<IdentifierLabel>>& labels);
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

  const std::shared_ptr<DetailedViewSectionHeader>& detailedViewSectionHeader() const { return header_; }
  const std::vector<std::shared_ptr<IdentifierLabel>>& labels() const { return labels_; }
  const std::vector<std::shared_ptr<IdentifierLabel>>& simbadLabels() const { return simbadLabels_; }

 private:
  void clear(std::vector<std::shared_ptr<IdentifierLabel>>& labels);
  std::shared_ptr<DetailedViewSectionHeader> header_;
  std::vector<std::shared_ptr<IdentifierLabel>> labels_;
  std::vector<std::shared_ptr<IdentifierLabel>> simbadLabels_;
  float totalNeededHeightStandard_ = 0;
  float totalNeededHeightExtended_ = 0;
};

}  // namespace velmora
