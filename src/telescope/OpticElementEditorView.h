#pragma once
// The editor page of one optical element: a column of labelled entries filled from the
// element when the page is built, written back into it when the page goes away, after
// which the optics manager recomputes (and so tells its observers and saves).
//
// Contents
//   OpticElementEditorView        the page: title (the kind's name), fields top to bottom,
//                                 dispatchValues / gatherValues, pageWillDisappear
//   EyePieceEditorView            eyepiece: Focal (mm), Field (°)
//   CameraEditorView              camera: Name, CCD width (mm), CCD height (mm)
//   TelescopeEditorView           telescope: Name, Focal (mm), Aperture (mm)
//   FinderScopeEditorView         finder scope and binoculars: Name, Magnification (×),
//                                 Aperture (mm), Field (°)
//   BarlowEditorView              Barlow lens: Magnification (×)
//   FocalReducerView              focal reducer: Factor (f/..), a bare number
//   editorForElement              the page of an element's kind, or null (reticles, image flips)
//
// The page is a view of its own; whoever shows it (the modal panel) calls
// pageWillDisappear when it leaves, by closing or going back.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "telescope/OpticElementEditorField.h"
#include "telescope/OpticsLook.h"
#include "telescope/OpticsManager.h"

namespace velmora {

// A page the optics list hands to the panel: a title, and a call when it goes away.
class OpticsPage : public ui::View {
 public:
  using View::View;
  virtual std::string title() const = 0;
  virtual void pageWillDisappear() {}
};

class OpticElementEditorView : public OpticsPage {
 public:
  // One entry: the element key, the legend (localised), the type and the units.
  struct FieldSpec {
    std::string key, legend;
    int type = kEditorFieldNumber;
    std::string units;
  };

  OpticElementEditorView(OpticElementPtr element, OpticsManager& manager, std::vector<FieldSpec> specs,
                         OpticsLook look = OpticsLook::current());

  std::string title() const override { return title_; }
  const OpticElementPtr& opticElement() const { return element_; }
  const std::vector<std::shared_ptr<OpticElementEditorField>>& opticElementEditorFields() const { return fields_; }
  // The entry of an element key, or null.
  OpticElementEditorField* fieldForKey(const std::string& key) const;
  // Under the entries: why the last typed value was refused ("" when none was).
  const ui::Label& message() const { return *message_; }

  // Element -> entries; entries -> element (single-precision numbers, texts).
  void dispatchValues();
  void gatherValues();
  // Writes the entries into the element and recomputes.
  void pageWillDisappear() override;

  void layoutSubviews() override;

 private:
  OpticElementPtr element_;
  OpticsManager& manager_;
  std::vector<FieldSpec> specs_;
  std::shared_ptr<ui::Label> message_;
  OpticsLook look_;
  std::string title_;
  std::vector<std::shared_ptr<OpticElementEditorField>> fields_;
};

class EyePieceEditorView : public OpticElementEditorView {
 public:
  EyePieceEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look = OpticsLook::current());
};
class CameraEditorView : public OpticElementEditorView {
 public:
  CameraEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look = OpticsLook::current());
};
class TelescopeEditorView : public OpticElementEditorView {
 public:
  TelescopeEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look = OpticsLook::current());
};
class FinderScopeEditorView : public OpticElementEditorView {
 public:
  FinderScopeEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look = OpticsLook::current());
};
class BarlowEditorView : public OpticElementEditorView {
 public:
  BarlowEditorView(OpticElementPtr element, OpticsManager& manager, OpticsLook look = OpticsLook::current());
};
class FocalReducerView : public OpticElementEditorView {
 public:
  FocalReducerView(OpticElementPtr element, OpticsManager& manager, OpticsLook look = OpticsLook::current());
};

std::shared_ptr<OpticElementEditorView> editorForElement(const OpticElementPtr& element, OpticsManager& manager,
                                                         OpticsLook look = OpticsLook::current());

}  // namespace velmora
