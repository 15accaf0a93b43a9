#pragma once
// The base of every page the catalogue menus show (the root list, the catalogue lists,
// the search results, the object pages), and the protocol by which a page asks the menu
// showing it to move pages. A page never moves itself.
//
// Contents
//   CatalogsMenuContentManager    what a menu does for its pages: push and pop list and
//                                 object pages, set the title, show or hide a full-screen
//                                 page, lend its object page, grow to full height
//   CatalogsMenuContent           the flags that tell the menu how to dress the page, the
//                                 subtitle, the parent page (kept alive by the page), the
//                                 menu showing it (not owned), and the hooks pages override
//     parentViewContent           the stored parent, else defaultParentViewContent(): on a
//                                 phone a new root page at each call (made by the maker the
//                                 root page registers), on a tablet none
//     push... / pop...            passed on to the manager; nothing without one, or for no page
//   Made, each page sends one analytics screen view named after its class, shown or not.
// Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace velmora {

class CatalogsMenuContent;
class MenuAppearanceProxy;
class SettingsManager;

class CatalogsMenuContentManager {
 public:
  virtual ~CatalogsMenuContentManager() = default;
  virtual void pushContentView(std::shared_ptr<CatalogsMenuContent> page) = 0;
  virtual void popContentView(std::shared_ptr<CatalogsMenuContent> page) = 0;
  virtual void pushObjectContent(std::shared_ptr<CatalogsMenuContent> page) = 0;
  virtual void popObjectContent(std::shared_ptr<CatalogsMenuContent> page) = 0;
  virtual void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent> page) = 0;
  virtual void setTitle(const std::string& title, const std::string& subtitle) = 0;
  virtual void showFullScreenView(std::shared_ptr<ui::ViewController> page) = 0;
  virtual void hideFullScreenView() = 0;
  // The object page a list may reuse for its selection (the tablet's object pane), or none.
  virtual std::shared_ptr<CatalogsMenuContent> objectContentView() = 0;
  virtual void requestsMaximalLayout() = 0;
};

class CatalogsMenuContent : public ui::ViewController {
 public:
  using PageMaker = std::function<std::shared_ptr<CatalogsMenuContent>()>;

  // `className` names the page in the screen views and the scroll keys.
  explicit CatalogsMenuContent(std::string className);
  ~CatalogsMenuContent() override;

  const std::string& className() const { return className_; }

  // --- dressing flags --------------------------------------------------------------------
  bool hasBackButton() const { return hasBackButton_; }
  void setHasBackButton(bool on) { hasBackButton_ = on; }
  bool hasVisibleButton() const { return hasVisibleButton_; }
  bool showVisibleOnly() const { return showVisibleOnly_; }
  void setShowVisibleOnly(bool on) { showVisibleOnly_ = on; }
  bool hasIdsMagButton() const { return hasIdsMagButton_; }
  void setHasIdsMagButton(bool on) { hasIdsMagButton_ = on; }
  bool hasTonightFilterButton() const { return hasTonightFilterButton_; }
  void setHasTonightFilterButton(bool on) { hasTonightFilterButton_ = on; }
  bool showListAsMagnitudes() const { return showListAsMagnitudes_; }
  void setShowListAsMagnitudes(bool on) { showListAsMagnitudes_ = on; }
  bool isObjectDetailedView() const { return isObjectDetailedView_; }
  void setIsObjectDetailedView(bool on) { isObjectDetailedView_ = on; }
  bool hasMinimalView() const { return hasMinimalView_; }
  bool isLeftAligned() const { return isLeftAligned_; }
  bool isRightAligned() const { return !isLeftAligned_; }
  bool objectContentView() const { return objectContentView_; }
  void setObjectContentView(bool on) { objectContentView_ = on; }

  // --- the menu and the way back -----------------------------------------------------------
  CatalogsMenuContentManager* catalogsMenuContentManager() const { return manager_; }
  void setCatalogsMenuContentManager(CatalogsMenuContentManager* manager) { manager_ = manager; }
  const std::string& subtitle() const { return subtitle_; }
  void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }
  std::shared_ptr<CatalogsMenuContent> parentViewContent();
  const std::shared_ptr<CatalogsMenuContent>& storedParentViewContent() const { return parent_; }
  void setParentViewContent(std::shared_ptr<CatalogsMenuContent> parent) { parent_ = std::move(parent); }

  void pushContentView(std::shared_ptr<CatalogsMenuContent> page);
  void popContentView(std::shared_ptr<CatalogsMenuContent> page);
  void pushObjectContent(std::shared_ptr<CatalogsMenuContent> page);
  void popObjectContent(std::shared_ptr<CatalogsMenuContent> page);
  void pushObjectContentFromRoot(std::shared_ptr<CatalogsMenuContent> page);

  // The root page registers how it is made (a phone page's default way back).
  static void setRootPageMaker(PageMaker maker);

  // --- hooks -------------------------------------------------------------------------------
  virtual std::shared_ptr<CatalogsMenuContent> defaultParentViewContent();
  virtual std::string holographicImageName() const { return {}; }
  virtual std::shared_ptr<CatalogsMenuContent> extendedView() { return nullptr; }
  virtual std::shared_ptr<CatalogsMenuContent> shortView() { return nullptr; }
  // A short page of one object: while it shows, the sky map keeps following the device.
  virtual bool isShortView() const { return false; }
  virtual void cancelPendingInternetAccesses() {}
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  virtual void layoutSubviews() {}
  virtual void contentDidAppear() {}
  virtual void toggleVisibility() {}
  virtual void toggleIdsAndMagnitudes() {}

 protected:
  MenuAppearanceProxy& proxy_;
  SettingsManager& settingsManager_;
  bool hasVisibleButton_ = false;
  bool hasMinimalView_ = false;
  bool isLeftAligned_ = false;

 private:
  std::string className_;
  bool hasBackButton_ = false;
  bool showVisibleOnly_ = false;
  bool hasIdsMagButton_ = false;
  bool hasTonightFilterButton_ = false;
  bool showListAsMagnitudes_ = false;
  bool isObjectDetailedView_ = false;
  bool objectContentView_ = false;
  CatalogsMenuContentManager* manager_ = nullptr;
  std::string subtitle_;
  std::shared_ptr<CatalogsMenuContent> parent_;
};

}  // namespace velmora
