// View controllers, windows, rotation and the keyboard notifications.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;

namespace {

// Drives view controllers, windows, the screen and the keyboard through loading, presentation and
// rotation, and compares the callbacks that come out. Each ControllerRecorder appends its name and
// the callback to a log owned by the test, so several controllers sharing one log give a single
// interleaved order. PageWithChild nests a second recorder in its view, and takeLog cuts the log
// into the lines since the previous check. Application, Screen and Keyboard are shared between
// cases, so a case whose expected numbers depend on the device configures the screen first.
// Animated steps finish only as ManualTime is advanced.
class ControllerRecorder : public ViewController {
 public:
  explicit ControllerRecorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  // Logged before the base class runs, so this line comes ahead of anything loading the view may
  // cause.
  void loadView() override {
    log_.push_back(name_ + " loadView");
    ViewController::loadView();
  }
  void viewDidLoad() override { log_.push_back(name_ + " viewDidLoad"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }
  // The argument is the orientation being turned to, while the bounds are still the old ones.
  // didRotate is the reverse: the old orientation with the new bounds.
  void willRotateToInterfaceOrientation(InterfaceOrientation o, double) override {
    log_.push_back(name_ + " willRotate " + std::to_string(int(o)) + " " + bounds());
  }
  void didRotateFromInterfaceOrientation(InterfaceOrientation o) override {
    log_.push_back(name_ + " didRotate " + std::to_string(int(o)) + " " + bounds());
  }

 private:
  // Goes through view(), so a controller whose view is not loaded yet would load it here and add
  // its load lines in the middle of a rotation.
  std::string bounds() {
    Rect b = view()->bounds();
    return std::to_string(int(b.width())) + "x" + std::to_string(int(b.height()));
  }
  // A reference, so the log must outlive the controller. The cases declare the log first for that
  // reason.
  std::vector<std::string>& log_;
  std::string name_;
};

}  // namespace

TEST(Controllers, RootViewLoadsOnceAndAppearsInTheWindow) {
  std::vector<std::string> log;
  auto root = std::make_shared<ControllerRecorder>(log, "root");
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  EXPECT_EQ(log, (std::vector<std::string>{"root loadView", "root viewDidLoad", "root willAppear", "root didAppear"}));
  EXPECT_EQ(root->view()->superview(), window.get());
  EXPECT_EQ(root->view()->frame(), window->bounds());
  // The responder chain goes from a controller's view to the controller itself, not straight to
  // the superview.
  EXPECT_EQ(root->view()->nextResponder(), root.get());
  EXPECT_EQ(Application::shared().windows().front(), window.get());
  EXPECT_TRUE(window->isKeyWindow());
}

TEST(Controllers, ChildrenAndPresentation) {
  ManualTime time;
  std::vector<std::string> log;
  auto root = std::make_shared<ControllerRecorder>(log, "root");
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  // A weak pointer watches the child without keeping it alive. The local shared_ptr ends with the
  // block below, and from then on the child lives only through root's list.
  std::weak_ptr<ViewController> weakChild;
  {
    auto child = std::make_shared<ControllerRecorder>(log, "child");
    weakChild = child;
    root->addChildViewController(child);
  }
  ASSERT_EQ(root->childViewControllers().size(), 1u);
  EXPECT_EQ(weakChild.lock()->parentViewController(), root.get());
  // The temporary from lock() keeps the child alive until the call returns, so it is not destroyed
  // while it is detaching itself.
  weakChild.lock()->removeFromParentViewController();
  EXPECT_TRUE(weakChild.expired());  // the parent was its only owner

  auto modal = std::make_shared<ControllerRecorder>(log, "modal");
  // Drops the lines of root and the removed child, so the final comparison also proves that root,
  // as the presenter, gets no disappear or appear callbacks of its own.
  log.clear();
  bool presented = false;
  root->presentViewController(modal, true, [&] { presented = true; });
  EXPECT_EQ(root->presentedViewController(), modal.get());
  EXPECT_EQ(modal->presentingViewController(), root.get());
  // presentationFrame is the position during the animation. The slide starts with the top edge at
  // the window's full height and ends at 0.
  EXPECT_NEAR(modal->view()->presentationFrame().y(), window->bounds().height(), 1e-6);  // below the screen
  time.advance(0.4, 4);
  EXPECT_TRUE(presented);
  EXPECT_NEAR(modal->view()->presentationFrame().y(), 0, 1e-9);
  EXPECT_EQ(modal->view()->superview(), window.get());
  // Without animation the dismissal completes inside the call: the view is out of the window and
  // both disappear callbacks are logged with no time advanced.
  root->dismissViewController(false);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(modal->view()->superview(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"modal loadView", "modal viewDidLoad", "modal willAppear", "modal didAppear",
                                           "modal willDisappear", "modal didDisappear"}));
}

TEST(Controllers, RotationReachesControllersAndResizesWindows) {
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::Portrait, 1);
  std::vector<std::string> log;
  auto root = std::make_shared<ControllerRecorder>(log, "root");
  auto child = std::make_shared<ControllerRecorder>(log, "child");
  // Called only to load the child's view now, before the log is cleared, because the recorder asks
  // for the view's bounds during the rotation.
  child->view();
  root->addChildViewController(child);
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  log.clear();
  // With 0 as the second argument the whole turn is over when the call returns, so the checks need
  // no clock.
  Application::shared().rotateTo(InterfaceOrientation::LandscapeLeft, 0);
  EXPECT_EQ(Screen::main().bounds(), (Rect{0, 0, 1024, 768}));
  EXPECT_EQ(window->frame(), (Rect{0, 0, 1024, 768}));
  // Every willRotate precedes the first didRotate, parent before child. The child is told because
  // it is in root's controller list, but its view was never added to root's view, so it keeps
  // 768x1024 while root's becomes 1024x768.
  EXPECT_EQ(log, (std::vector<std::string>{"root willRotate 4 768x1024", "child willRotate 4 768x1024",
                                           "root didRotate 1 1024x768", "child didRotate 1 768x1024"}));
  EXPECT_EQ(Application::shared().statusBarOrientation(), InterfaceOrientation::LandscapeLeft);
}

TEST(Screen, DeviceSizesAndFixedPortraitFrames) {
  Screen& s = Screen::main();
  s.configure(UserInterfaceIdiom::Phone, InterfaceOrientation::Portrait, 2);
  EXPECT_EQ(s.bounds(), (Rect{0, 0, 375, 667}));
  // Points times the scale: 375 x 2 = 750 and 667 x 2 = 1334.
  EXPECT_EQ(s.pixelSize(), (Size{750, 1334}));
  // Half a turn measures from the opposite edges: for the frame below, y becomes 1024 - 760 - 264
  // = 0 and x becomes 768 - 0 - 768 = 0.
  s.configure(UserInterfaceIdiom::Pad, InterfaceOrientation::PortraitUpsideDown, 1);
  // A keyboard frame given upright at the bottom is at the top upside down.
  EXPECT_EQ(s.fixedToOriented({0, 760, 768, 264}), (Rect{0, 0, 768, 264}));
  for (auto o : {InterfaceOrientation::Portrait, InterfaceOrientation::PortraitUpsideDown,
                 InterfaceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight}) {
    s.setOrientation(o);
    // Off centre and not square, so swapped axes or a wrong edge in either conversion would change
    // the result.
    Rect r{10, 20, 300, 40};
    EXPECT_EQ(s.orientedToFixed(s.fixedToOriented(r)), r) << int(o);
  }
  s.setOrientation(InterfaceOrientation::LandscapeRight);
  // A strip along the upright left edge becomes one along the bottom: width and height swap, and y
  // is 768 - 352 = 416.
  EXPECT_EQ(s.fixedToOriented({0, 0, 352, 1024}), (Rect{0, 416, 1024, 352}));
}

TEST(Keyboard, NotificationsCarryFramesAndTheSlide) {
  Keyboard::shared().reset();  // whatever an earlier case left up or sliding
  ManualTime time;
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::Portrait, 1);
  auto window = screenWindow();
  std::vector<std::string> names;
  Value lastInfo;
  auto token = NotificationCenter::defaultCenter().addObserver("", nullptr, [&](const Notification& n) {
    // rfind with position 0 can match only at the start, so this keeps the names that begin with
    // "Keyboard" and ignores other notifications.
    if (n.name.rfind("Keyboard", 0) != 0) return;
    names.push_back(n.name);
    // Overwritten each time, so the frame checks below read the most recent keyboard notification.
    lastInfo = n.userInfo;
  });
  Keyboard::shared().show();
  ASSERT_EQ(names, std::vector<std::string>{kKeyboardWillShowNotification});
  // The slide begins just below the 1024 point screen and ends its own height higher, at 1024 -
  // 264 = 760.
  EXPECT_EQ(rectFromValue(lastInfo[kKeyboardFrameBeginUserInfoKey]), (Rect{0, 1024, 768, 264}));
  EXPECT_EQ(rectFromValue(lastInfo[kKeyboardFrameEndUserInfoKey]), (Rect{0, 760, 768, 264}));
  EXPECT_DOUBLE_EQ(lastInfo[kKeyboardAnimationDurationUserInfoKey].toDouble(), 0.25);
  EXPECT_EQ(Application::shared().windows().size(), 2u);  // the main window and the keyboard's
  // Longer than the 0.25 s slide, so the did-show notification has been posted by the next line.
  time.advance(0.3, 3);
  EXPECT_EQ(names.back(), kKeyboardDidShowNotification);
  EXPECT_EQ(Keyboard::shared().window()->frame(), (Rect{0, 760, 768, 264}));
  // The keyboard's window takes the touches on it, in its own coordinates.
  EXPECT_EQ(Keyboard::shared().window()->convertFromScreen({10, 770}), (Point{10, 10}));
  touch(1, TouchPhase::Began, {10, 770}, 5);
  EXPECT_EQ(Application::shared().activeTouchCount(), 1u);
  // Clears the touch without an Ended event, so none is left down on the keyboard when it hides.
  Application::shared().cancelAllTouches(5.1);
  EXPECT_EQ(Application::shared().activeTouchCount(), 0u);
  Keyboard::shared().hide();
  EXPECT_EQ(names.back(), kKeyboardWillHideNotification);
  time.advance(0.3, 3);
  EXPECT_EQ(names.back(), kKeyboardDidHideNotification);
  // Gives the main run loop a turn before the keyboard's window is expected to be gone from the
  // list.
  RunLoop::main().runFor(0);
  EXPECT_EQ(Application::shared().windows().size(), 1u);
  // In landscape the frames are still given upright.
  Application::shared().rotateTo(InterfaceOrientation::LandscapeRight, 0);
  Keyboard::shared().show();
  // Landscape uses a keyboard 352 points high. The frame arrives in upright coordinates and has to
  // go through fixedToOriented before it reads as a strip at the bottom.
  Rect end = rectFromValue(lastInfo[kKeyboardFrameEndUserInfoKey]);
  EXPECT_EQ(Screen::main().fixedToOriented(end), (Rect{0, 768 - 352, 1024, 352}));
  time.advance(0.3, 3);
  // Turning the device with the keyboard shown moves it and announces the new frame.
  names.clear();
  // Both notifications are posted within this call, and the height returns from 352 to 264.
  Application::shared().rotateTo(InterfaceOrientation::Portrait, 0);
  EXPECT_EQ(names, (std::vector<std::string>{kKeyboardWillShowNotification, kKeyboardDidShowNotification}));
  EXPECT_EQ(rectFromValue(lastInfo[kKeyboardFrameEndUserInfoKey]), (Rect{0, 760, 768, 264}));
  EXPECT_EQ(Keyboard::shared().window()->frame(), (Rect{0, 760, 768, 264}));
}

namespace {

// A page holding a child page inside its view, as the panels and menus hold theirs.
class PageWithChild : public ControllerRecorder {
 public:
  PageWithChild(std::vector<std::string>& log, std::string name) : ControllerRecorder(log, name), log_(log) {}
  // The base logs first, so the page's own viewDidLoad line comes before the lines of the inner
  // controller created here.
  void viewDidLoad() override {
    ControllerRecorder::viewDidLoad();
    child = std::make_shared<ControllerRecorder>(log_, "inner");
    // Both links are needed: the controller list carries rotation to the child, and having its
    // view inside the page's view lets it appear and disappear with the page.
    addChildViewController(child);
    // Lets the inner view follow the page's size, which is why it also reports 768x1024 after the
    // turn to portrait.
    child->view()->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    view()->addSubview(child->view());
  }
  std::shared_ptr<ControllerRecorder> child;

 private:
  // The base class keeps its own reference private, so a second one to the same log is held for
  // creating the child.
  std::vector<std::string>& log_;
};

// Returns the lines logged since the last call and empties the log. Lines containing "load" or
// "Load" are dropped, which removes loadView and viewDidLoad, so when a view happens to load does
// not matter. A controller whose name contained either word would lose all its lines.
std::vector<std::string> takeLog(std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (auto& l : log)
    if (l.find("load") == std::string::npos && l.find("Load") == std::string::npos) out.push_back(l);
  log.clear();
  return out;
}

}  // namespace

TEST(Controllers, CrossDissolveRampsAlphaWithCallbacksInOrder) {
  ManualTime time;
  Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeRight, 1);
  std::vector<std::string> log;
  auto root = std::make_shared<ControllerRecorder>(log, "root");
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto page = std::make_shared<PageWithChild>(log, "page");
  page->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
  log.clear();
  bool presented = false;
  root->presentViewController(page, true, [&] { presented = true; });
  EXPECT_EQ(takeLog(log), (std::vector<std::string>{"page willAppear", "inner willAppear"}));
  // Stays valid after the dismissal, because the test's own page pointer keeps the controller and
  // its view alive.
  View& v = *page->view();
  EXPECT_EQ(v.frame(), window->bounds());  // no slide: in place from the start
  const double d = ViewController::kPresentationDuration;
  std::vector<double> alphas;
  // Five samples with four advances between them, at 0, d/4, d/2, 3d/4 and d, so alphas[2] is
  // exactly half-way and alphas[4] is the end.
  for (int i = 0; i <= 4; ++i) {
    alphas.push_back(v.presentationAlpha());
    EXPECT_EQ(v.presentationFrame(), window->bounds());
    if (i < 4) time.advance(d / 4);
  }
  EXPECT_NEAR(alphas[0], 0, 1e-9);
  EXPECT_NEAR(alphas[2], 0.5, 0.02);  // ease in and out: half-way at half the time
  EXPECT_NEAR(alphas[4], 1, 1e-9);
  EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
  EXPECT_TRUE(presented);
  EXPECT_EQ(takeLog(log), (std::vector<std::string>{"page didAppear", "inner didAppear"}));

  // The presented page and its child hear the device turn after the presenter.
  Application::shared().rotateTo(InterfaceOrientation::Portrait, 0);
  // Here 1 is the new portrait orientation and 3 the landscape-right one being left.
  EXPECT_EQ(takeLog(log), (std::vector<std::string>{"root willRotate 1 1024x768", "page willRotate 1 1024x768",
                                                    "inner willRotate 1 1024x768", "root didRotate 3 768x1024",
                                                    "page didRotate 3 768x1024", "inner didRotate 3 768x1024"}));

  root->dismissViewController(true);
  EXPECT_EQ(takeLog(log), (std::vector<std::string>{"page willDisappear", "inner willDisappear"}));
  time.advance(d / 2);
  EXPECT_NEAR(v.presentationAlpha(), 0.5, 0.02);
  // The view stays in the window while it fades and leaves only once the fade is over.
  EXPECT_EQ(v.superview(), window.get());
  // The extra 0.01 carries the clock past the end of the fade.
  time.advance(d / 2 + 0.01);
  EXPECT_EQ(takeLog(log), (std::vector<std::string>{"page didDisappear", "inner didDisappear"}));
  EXPECT_EQ(v.superview(), nullptr);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_DOUBLE_EQ(v.alpha(), 1);  // ready to be shown again
}

TEST(Controllers, ChildrenAppearAndDisappearWithTheirViews) {
  std::vector<std::string> log;
  auto root = std::make_shared<ControllerRecorder>(log, "root");
  auto window = std::make_shared<Window>(Screen::main().bounds());
  window->setRootViewController(root);
  auto page = std::make_shared<PageWithChild>(log, "page");
  root->addChildViewController(page);
  root->view()->addSubview(page->view());  // the window is not shown yet: nothing appears
  EXPECT_EQ(takeLog(log), std::vector<std::string>{});
  window->makeKeyAndVisible();
  // The whole tree gets willAppear before any controller gets didAppear, outermost first.
  EXPECT_EQ(takeLog(log), (std::vector<std::string>{"root willAppear", "page willAppear", "inner willAppear",
                                                    "root didAppear", "page didAppear", "inner didAppear"}));
  // Only the view leaves. The page remains root's child controller, so adding the view back is
  // enough for it to appear again.
  page->view()->removeFromSuperview();
  EXPECT_EQ(takeLog(log), (std::vector<std::string>{"page willDisappear", "inner willDisappear", "page didDisappear",
                                                    "inner didDisappear"}));
  page->view()->removeFromSuperview();  // no second disappearance
  root->view()->addSubview(page->view());
  EXPECT_EQ(takeLog(log),
            (std::vector<std::string>{"page willAppear", "inner willAppear", "page didAppear", "inner didAppear"}));
  root->view()->addSubview(page->view());  // moving within the window changes nothing
  EXPECT_EQ(takeLog(log), std::vector<std::string>{});
  // Hiding the window makes every controller in it disappear although no view is removed.
  window->setHidden(true);
  EXPECT_EQ(takeLog(log), (std::vector<std::string>{"root willDisappear", "page willDisappear", "inner willDisappear",
                                                    "root didDisappear", "page didDisappear", "inner didDisappear"}));
  EXPECT_EQ(page->appearance(), ViewController::Appearance::Disappeared);
}
