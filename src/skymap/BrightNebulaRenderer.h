#pragma once
// Markers of searched objects that have no symbol of their own on the map: when a
// map search names a bright nebula, a dark nebula or an object found by the online
// lookup, an icon on its place and its designation beside it. Each renderer keeps
// its marker until another object of its own kind is searched. No setting of their
// own: the deep-sky alpha slots 4 (icon) and 10 (label) decide.
//
// Contents
//   BrightNebulaRenderer     the design, and the bright nebulae ("Dbrg")
//     Member                 search kind, icon image, whether a linked object gives the place
//     mapSearchRequested     marks the searched object when it is of the renderer's kind
//     setNebulaIndex         marks an object of the source by index
//     drawNebula / drawNebulaLabel   icon / designation, flat projection
//   (DarkNebulaRenderer.h: "Ddrk"; SimbadObjectRenderer.h: "W")
//
// Catalogue places are J2000; they are carried to the map date each time the marker
// is placed. Main thread, with the sky view's GL context current.
#include <memory>
#include <string>

#include "maths/SkyTypes.h"
#include "maths/Vectors.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "skymap/OpenGLRenderer.h"

namespace velmora {

class DynamicImageRenderer;
class DynamicText;

class BrightNebulaRenderer : public OpenGLRenderer {
 public:
  struct Member {
    const char* kind;       // the "kind" of the searched objects it marks
    const char* iconImage;  // silhouette image of the icon
    bool linkedPlace;       // the place of a "linkedObject", when there is one
  };
  static const Member kMember;

  BrightNebulaRenderer() : BrightNebulaRenderer(kMember) {}
  explicit BrightNebulaRenderer(const Member& member);
  ~BrightNebulaRenderer() override;

  // userInfo {"searchedObject": {"kind", "index", ...}}: marks objects of the kind.
  void mapSearchRequested(const Value& userInfo);
  // Marks object `index` of the source; -1 or an index the source does not know
  // leaves the present marker (and index) as they are.
  void setNebulaIndex(int index);
  void updateAfterEyeViewChange() override;
  void drawNebula();
  void drawNebulaLabel();

  const Member& member() const { return member_; }
  int selectedIndex() const { return selectedIndex_; }
  DynamicImageRenderer* icon() { return icon_.get(); }
  DynamicText* label() { return label_.get(); }
  // Where the object stands (J2000 unit vector) and where the map shows it.
  const vecteur3d<float>& equatorialVec() const { return equatorialVec_; }
  const vecteur3d<float>& flatInsertionPoint() const { return flatInsertionPoint_; }

 protected:
  // The source's dictionary of object `index` and its designation; a null Value when
  // the source does not know the index.
  virtual Value objectForIndex(int index, std::string& designation);
  // Tells the source which object is marked, so that a tap on the marker finds it.
  virtual void sourceHasMarked(int index);

 private:
  const Member member_;
  std::unique_ptr<DynamicText> label_;
  std::unique_ptr<DynamicImageRenderer> icon_;
  vecteur3d<float> equatorialVec_{{1, 0, 0}};
  vecteur3d<float> flatInsertionPoint_{{0, 0, 0}};
  int selectedIndex_ = -1;
  ObserverToken searchToken_;
};

}  // namespace velmora
