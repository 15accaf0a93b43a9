#pragma once
// The present place's name page ("Location"): the keyboard edits the user's name of the
// place, which the place takes when editing ends (an empty name included). Main thread only.
#include "settingsmenus/InputFieldPage.h"

namespace velmora {

class LocationNameModalViewContent : public InputFieldPage {
 public:
  LocationNameModalViewContent();

 protected:
  void setUpField(ui::TextField& field) override;
  void applyAtEndOfEditing() override;
};

}  // namespace velmora
