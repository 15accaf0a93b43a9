#pragma once
// The page of the modal panel where the user types the login and password of the
// photo-sharing service. It shows what the settings hold (or an example address and a
// placeholder) and stores the fields back when it goes away: under VelmoraShareLogin and
// VelmoraSharePassword, the password in clear text, as the settings file keeps every
// value. A field left empty stores nothing, so the stored value stays. Nothing else in
// the program reads these two keys. Main thread only.
#include <memory>

#include "menus/ModalViewContent.h"
#include "platform/ui/TextView.h"
#include "telescope/OpticElementEditorField.h"

namespace velmora {

inline constexpr char kVelmoraShareLoginKey[] = "VelmoraShareLogin";
inline constexpr char kVelmoraSharePasswordKey[] = "VelmoraSharePassword";
inline constexpr char kVelmoraShareExampleLogin[] = "name@example.com";
inline constexpr char kVelmoraSharePlaceholderPassword[] = "******";

// The labelled entry of the credential pages: an optics editor field by another name.
class VelmoraShareEditorField : public OpticElementEditorField {
 public:
  using OpticElementEditorField::OpticElementEditorField;
};

class VelmoraShareCredentialsView : public ModalViewContent {
 public:
  VelmoraShareCredentialsView();

  void loadView() override;
  void layoutSubviews() override;
  void viewWillDisappear(bool animated) override;
  void dispatchValues();
  void gatherValues();

  VelmoraShareEditorField& loginField() { return *loginField_; }
  VelmoraShareEditorField& passwordField() { return *passwordField_; }
  const ui::TextView& info() const { return *velmoraShareInfo_; }

 private:
  std::shared_ptr<VelmoraShareEditorField> loginField_;
  std::shared_ptr<VelmoraShareEditorField> passwordField_;
  std::shared_ptr<ui::TextView> velmoraShareInfo_;
};

}  // namespace velmora
