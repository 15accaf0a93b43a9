// Text fields, the first responder and the keyboard's text; input views in the keyboard's place.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "support/LogCapture.h"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::testing;

namespace {

// Records every question and answer; refuses what it is told to refuse.
class DelegateLog : public TextFieldDelegate {
 public:
  std::vector<std::string> log;
  bool allowBegin = true, allowEnd = true;
  std::string refused;  // replacements containing one of these characters are refused
  bool resignOnReturn = false;

  bool textFieldShouldBeginEditing(TextField&) override {
    log.push_back("shouldBegin");
    return allowBegin;
  }
  void textFieldDidBeginEditing(TextField&) override { log.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override {
    log.push_back("shouldEnd");
    return allowEnd;
  }
  void textFieldDidEndEditing(TextField& f) override { log.push_back("didEnd " + f.text()); }
  bool textFieldShouldChangeCharacters(TextField&, std::size_t start, std::size_t length,
                                       const std::string& replacement) override {
    log.push_back("change " + std::to_string(start) + "+" + std::to_string(length) + " '" + replacement + "'");
    return replacement.find_first_of(refused) == std::string::npos || refused.empty();
  }
  bool textFieldShouldReturn(TextField& f) override {
    log.push_back("return");
    if (resignOnReturn) f.resignFirstResponder();
    return true;
  }
};

struct FieldScene {
  ManualTime time;
  std::shared_ptr<Window> window;
  FieldScene() {
    Keyboard::shared().reset();  // whatever an earlier case left up or sliding
    Screen::main().configure(UserInterfaceIdiom::Pad, InterfaceOrientation::Portrait, 1);
    window = screenWindow();
  }
  std::shared_ptr<TextField> field(Rect frame) {
    auto f = std::make_shared<TextField>(frame);
    window->addSubview(f);
    return f;
  }
};

void tap(Point p, double t) {
  touch(1, TouchPhase::Began, p, t);
  touch(1, TouchPhase::Ended, p, t + 0.05);
}

int inkPixels(const graphics::Image& image) {
  int n = 0;
  for (int y = 0; y < image.pixelHeight(); ++y)
    for (int x = 0; x < image.pixelWidth(); ++x) n += image.pixel(x, y).a > 100;
  return n;
}

}  // namespace

TEST(TextField, TypedTextBackspaceAndReturnReachFieldAndDelegate) {
  FieldScene scene;
  auto field = scene.field({100, 100, 300, 40});
  DelegateLog d;
  d.refused = "!";
  field->setDelegate(&d);
  EXPECT_FALSE(Application::shared().typeText("lost")) << "nothing edits yet";
  tap({150, 120}, 1);
  ASSERT_TRUE(field->isEditing());
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(scene.window->firstResponder(), field.get());
  EXPECT_TRUE(Keyboard::shared().isVisible());
  EXPECT_TRUE(Application::shared().isEditingText());

  EXPECT_TRUE(Application::shared().typeText("Orion"));
  Application::shared().typeText("!");  // the delegate refuses it
  Application::shared().typeText("x\b");
  Application::shared().typeText("\xC3\xA9");  // é, two bytes
  EXPECT_EQ(field->text(), "Orion\xC3\xA9");
  Application::shared().pressKey(KeyboardKey::Backspace);  // takes both bytes of é
  EXPECT_EQ(field->text(), "Orion");
  {
    velmora::testing::LogCapture logs;
    // Bytes that are not UTF-8 (a stray continuation, a truncated sequence, an overlong
    // slash, a surrogate) are dropped; the rest is typed.
    Application::shared().typeText(std::string("a\x80") + "\xC3" + "b\xC0\xAF\xED\xA0\x80" + "c");
    EXPECT_TRUE(logs.contains("not UTF-8"));
  }
  EXPECT_EQ(field->text(), "Orionabc");
  Application::shared().typeText("\r");
  EXPECT_EQ(d.log, (std::vector<std::string>{"shouldBegin", "didBegin", "change 0+0 'Orion'", "change 5+0 '!'",
                                             "change 5+0 'x'", "change 5+1 ''", "change 5+0 '\xC3\xA9'",
                                             "change 5+2 ''", "change 5+0 'abc'", "return"}));
  // Return leaves the decision to the delegate: this one resigns the field.
  d.log.clear();
  d.resignOnReturn = true;
  Application::shared().pressKey(KeyboardKey::Return);
  EXPECT_EQ(d.log, (std::vector<std::string>{"return", "shouldEnd", "didEnd Orionabc"}));
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_FALSE(Application::shared().typeText("more"));
  EXPECT_EQ(field->text(), "Orionabc");
}

// A selected text is replaced by what is typed (the delegate is asked for the whole
// range) and emptied by a backspace; an edit, a new text or the end of editing drops it.
TEST(TextField, TypingReplacesTheSelectedText) {
  FieldScene scene;
  auto field = scene.field({100, 100, 300, 40});
  DelegateLog d;
  field->setText("M31");
  field->selectAll();
  EXPECT_FALSE(field->isAllSelected()) << "nothing is selected out of editing";
  tap({150, 120}, 1);
  ASSERT_TRUE(field->isEditing());
  field->setDelegate(&d);
  field->selectAll();
  EXPECT_TRUE(field->isAllSelected());
  Application::shared().typeText("Ko");
  EXPECT_FALSE(field->isAllSelected());
  Application::shared().typeText("chab");
  EXPECT_EQ(field->text(), "Kochab");
  field->selectAll();
  Application::shared().pressKey(KeyboardKey::Backspace);
  EXPECT_EQ(field->text(), "");
  Application::shared().pressKey(KeyboardKey::Backspace);  // nothing left to delete
  EXPECT_EQ(d.log, (std::vector<std::string>{"change 0+3 'Ko'", "change 2+0 'chab'", "change 0+6 ''"}));
  Application::shared().typeText("M42");
  field->selectAll();
  field->setText("M42");
  EXPECT_FALSE(field->isAllSelected());
  field->selectAll();
  Application::shared().pressKey(KeyboardKey::Escape);
  EXPECT_FALSE(field->isAllSelected());
  field->setDelegate(nullptr);
}

TEST(TextField, KeyboardKindsDropWhatTheirKeysCannotType) {
  FieldScene scene;
  struct Case {
    KeyboardType kind;
    const char* start;
    const char* typed;
    const char* text;
  } cases[] = {
      {KeyboardType::DecimalPad, "", "12a.5,3x", "12.53"},    // one separator, no letters
      {KeyboardType::DecimalPad, "3,", "1.5", "3,15"},        // the text already has its separator
      {KeyboardType::DecimalPad, "", "abc", ""},              // nothing left: the delegate is not asked
      {KeyboardType::NumberPad, "", "-12.5e3", "1253"},       // digits only
      {KeyboardType::Default, "", "Vega 1.5!", "Vega 1.5!"},  // anything
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto field = scene.field({0, 0, 200, 40});
    DelegateLog d;
    field->setKeyboardType(c.kind);
    field->setText(c.start);
    field->setDelegate(&d);
    ASSERT_TRUE(field->becomeFirstResponder());
    Application::shared().typeText(c.typed);
    EXPECT_EQ(field->text(), c.text);
    // What the pad refuses never reaches the delegate.
    for (const auto& line : d.log) {
      if (line.rfind("change", 0) != 0) continue;
      std::string replacement = line.substr(line.find('\'') + 1);
      if (c.kind != KeyboardType::Default) {
        EXPECT_EQ(replacement.find_first_of("ax-e"), line.npos) << line;
      }
    }
    if (std::string(c.text) == c.start) {
      EXPECT_EQ(d.log.size(), 2u) << "only shouldBegin and didBegin";
    }
    field->resignFirstResponder();
    field->removeFromSuperview();
  }
}

// Secure entry shows one bullet a character and never the characters themselves.
TEST(TextField, SecureEntryDrawsBulletsAndTheCaretTakesTheTint) {
  FieldScene scene;
  auto secret = scene.field({0, 0, 200, 40});
  secret->setSecureTextEntry(true);
  secret->setText("s\xC3\xA9same");  // six characters, seven bytes
  EXPECT_EQ(secret->displayedText(), "\u2022\u2022\u2022\u2022\u2022\u2022");
  auto bullets = scene.field({0, 50, 200, 40});
  bullets->setText(secret->displayedText());
  auto plain = scene.field({0, 100, 200, 40});
  plain->setText("s\xC3\xA9same");
  auto a = secret->snapshot(), b = bullets->snapshot(), c = plain->snapshot();
  ASSERT_TRUE(a && b && c);
  int same = 0, total = a->pixelWidth() * a->pixelHeight(), differ = 0;
  for (int y = 0; y < a->pixelHeight(); ++y)
    for (int x = 0; x < a->pixelWidth(); ++x) {
      same += a->pixel(x, y) == b->pixel(x, y);
      differ += !(a->pixel(x, y) == c->pixel(x, y));
    }
  EXPECT_EQ(same, total);
  EXPECT_GT(differ, 20);
  EXPECT_EQ(secret->text(), "s\xC3\xA9same") << "the text itself is kept";

  // The caret: drawn in the tint at the end of the text while editing; a clear tint shows none.
  auto field = scene.field({0, 200, 200, 40});
  field->setText("M31");
  field->setTintColor(Color::rgba(1, 0, 0));
  EXPECT_EQ(field->caretRect(), Rect{}) << "not editing";
  ASSERT_TRUE(field->becomeFirstResponder());
  Rect caret = field->caretRect();
  EXPECT_GT(caret.x(), 15);
  EXPECT_LT(caret.x(), 60);
  auto shot = field->snapshot();
  auto red = shot->pixel(int(caret.midX()), int(caret.midY()));
  EXPECT_EQ(red, (graphics::RGBA8{255, 0, 0, 255}));
  field->setTintColor(Color::clear());
  EXPECT_EQ(field->caretRect(), Rect{});
  shot = field->snapshot();
  EXPECT_EQ(shot->pixel(int(caret.midX()), int(caret.midY())).a, 0);
}

TEST(TextField, PlaceholderShowsWhileEmptyAndClearOnBeginEmptiesTheField) {
  FieldScene scene;
  auto field = scene.field({0, 0, 200, 40});
  EXPECT_EQ(inkPixels(*field->snapshot()), 0) << "nothing to draw";
  field->setPlaceholder("Object name");
  auto shot = field->snapshot();
  ASSERT_NE(shot, nullptr);
  EXPECT_GT(inkPixels(*shot), 30);
  field->setText("M42");
  field->setClearsOnBeginEditing(true);
  DelegateLog d;
  field->setDelegate(&d);
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(field->text(), "");
  // A field the delegate does not let begin stays as it is.
  auto other = scene.field({0, 50, 200, 40});
  other->setText("keep");
  other->setClearsOnBeginEditing(true);
  DelegateLog refusing;
  refusing.allowBegin = false;
  other->setDelegate(&refusing);
  EXPECT_FALSE(other->becomeFirstResponder());
  EXPECT_EQ(other->text(), "keep");
  EXPECT_TRUE(field->isFirstResponder());
}

TEST(TextField, FocusingASecondFieldResignsTheFirstAndTheKeyboardStays) {
  FieldScene scene;
  auto first = scene.field({0, 0, 300, 40}), second = scene.field({0, 100, 300, 40});
  DelegateLog d1, d2;
  first->setDelegate(&d1);
  second->setDelegate(&d2);
  std::vector<std::string> names;
  auto token = NotificationCenter::defaultCenter().addObserver("", nullptr,
                                                               [&](const Notification& n) { names.push_back(n.name); });
  ASSERT_TRUE(first->becomeFirstResponder());
  scene.time.advance(0.3, 3);
  std::size_t shown = names.size();
  tap({50, 120}, 2);
  EXPECT_FALSE(first->isEditing());
  EXPECT_TRUE(second->isEditing());
  EXPECT_EQ(scene.window->firstResponder(), second.get());
  EXPECT_EQ(d1.log, (std::vector<std::string>{"shouldBegin", "didBegin", "shouldEnd", "didEnd "}));
  EXPECT_TRUE(Keyboard::shared().isVisible());
  scene.time.advance(0.3, 3);
  for (std::size_t k = shown; k < names.size(); ++k)
    EXPECT_NE(names[k], kKeyboardWillHideNotification) << "the keyboard stays up between the fields";
  Application::shared().typeText("Deneb");
  EXPECT_EQ(second->text(), "Deneb");
  EXPECT_EQ(first->text(), "");

  // A field that will not end keeps the keyboard's text; the other does not begin.
  d2.allowEnd = false;
  d1.log.clear();
  EXPECT_FALSE(first->becomeFirstResponder());
  EXPECT_TRUE(second->isFirstResponder());
  EXPECT_EQ(d1.log, std::vector<std::string>{"shouldBegin"});
  d2.allowEnd = true;

  // A field taken out of its window while editing takes the keyboard away.
  second->removeFromSuperview();
  EXPECT_FALSE(second->isEditing());
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(scene.window->firstResponder(), nullptr);
  EXPECT_FALSE(Application::shared().typeText("x"));
  // Escape ends the editing.
  ASSERT_TRUE(first->becomeFirstResponder());
  Application::shared().pressKey(KeyboardKey::Escape);
  EXPECT_FALSE(first->isEditing());
  EXPECT_FALSE(Keyboard::shared().isVisible());
}

// An input view (a picker) slides up in the keyboard's place, as wide as the screen and as
// high as itself, and the keyboard's notifications carry its frames.
TEST(TextField, InputViewTakesTheKeyboardsPlaceInBothOrientations) {
  FieldScene scene;
  auto field = scene.field({0, 0, 300, 40});
  auto picker = std::make_shared<View>(Rect{0, 0, 320, 216});
  field->setInputView(picker);
  auto keys = scene.field({0, 100, 300, 40});  // a field with the keys
  Value info;
  std::vector<std::string> names;
  auto token = NotificationCenter::defaultCenter().addObserver("", nullptr, [&](const Notification& n) {
    if (n.name.rfind("Keyboard", 0) != 0) return;
    names.push_back(n.name);
    info = n.userInfo;
  });
  struct Case {
    InterfaceOrientation orientation;
    Rect end;  // upright screen coordinates, as posted
    Rect shown;
  } cases[] = {
      {InterfaceOrientation::Portrait, {0, 808, 768, 216}, {0, 808, 768, 216}},
      {InterfaceOrientation::LandscapeRight, {0, 0, 216, 1024}, {0, 552, 1024, 216}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.orientation));
    Application::shared().rotateTo(c.orientation, 0);
    scene.time.advance(0.1);
    names.clear();
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_EQ(names, std::vector<std::string>{kKeyboardWillShowNotification});
    EXPECT_EQ(rectFromValue(info[kKeyboardFrameEndUserInfoKey]), c.end);
    EXPECT_EQ(Screen::main().fixedToOriented(rectFromValue(info[kKeyboardFrameEndUserInfoKey])), c.shown);
    Rect begin = Screen::main().fixedToOriented(rectFromValue(info[kKeyboardFrameBeginUserInfoKey]));
    EXPECT_EQ(begin.y(), c.shown.maxY()) << "it slides up from below the screen";
    scene.time.advance(0.3, 3);
    EXPECT_EQ(names.back(), kKeyboardDidShowNotification);
    EXPECT_EQ(Keyboard::shared().inputView(), picker.get());
    EXPECT_EQ(Keyboard::shared().frame(), c.shown);
    EXPECT_EQ(Keyboard::shared().window()->frame(), c.shown);
    EXPECT_EQ(picker->window(), Keyboard::shared().window());
    EXPECT_EQ(picker->frame(), (Rect{0, 0, c.shown.width(), 216}));
    // Its pixels are on screen, at the bottom.
    picker->setBackgroundColor(Color::rgba(0, 1, 0));
    auto screen = Application::shared().composeScreen();
    EXPECT_EQ(screen->pixel(int(c.shown.midX()), int(c.shown.maxY()) - 5), (graphics::RGBA8{0, 255, 0, 255}));
    // The keys of the other field take its place at once, with their own frame.
    names.clear();
    ASSERT_TRUE(keys->becomeFirstResponder());
    EXPECT_EQ(names, (std::vector<std::string>{kKeyboardWillShowNotification, kKeyboardDidShowNotification}));
    EXPECT_EQ(Screen::main().fixedToOriented(rectFromValue(info[kKeyboardFrameEndUserInfoKey])).height(),
              Keyboard::height());
    EXPECT_EQ(Keyboard::shared().inputView(), nullptr);
    EXPECT_EQ(picker->superview(), nullptr);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(Keyboard::shared().frame(), c.shown);
    names.clear();
    ASSERT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(names, std::vector<std::string>{kKeyboardWillHideNotification});
    scene.time.advance(0.3, 3);
    EXPECT_EQ(names.back(), kKeyboardDidHideNotification);
    RunLoop::main().runFor(0);
    EXPECT_EQ(picker->superview(), nullptr) << "the field keeps its input view for the next time";
    EXPECT_EQ(field->inputView(), picker);
  }
  // Turning the device with the input view shown moves it and announces the new frame.
  ASSERT_TRUE(field->becomeFirstResponder());
  scene.time.advance(0.3, 3);
  names.clear();
  Application::shared().rotateTo(InterfaceOrientation::Portrait, 0);
  EXPECT_EQ(names, (std::vector<std::string>{kKeyboardWillShowNotification, kKeyboardDidShowNotification}));
  EXPECT_EQ(rectFromValue(info[kKeyboardFrameEndUserInfoKey]), (Rect{0, 808, 768, 216}));
  EXPECT_EQ(picker->frame().width(), 768);
}

// Beside a hardware keyboard (a desktop's) a field edits with no keys over the screen:
// the notifications come with a frame of no height, and the hardware keys type. Asked
// for (K), the keys show, each with its label, and a tapped key types.
TEST(TextField, BesideAHardwareKeyboardTheKeysShowOnlyWhenAskedForAndCarryLabels) {
  FieldScene scene;
  Keyboard::shared().setHardwareKeyboard(true);
  auto field = scene.field({0, 0, 300, 40});
  auto picked = scene.field({0, 100, 300, 40});
  auto wheel = std::make_shared<View>(Rect{0, 0, 768, 216});
  picked->setInputView(wheel);
  std::vector<std::string> names;
  std::vector<Rect> ends;
  auto token = NotificationCenter::defaultCenter().addObserver("", nullptr, [&](const Notification& n) {
    if (n.name.rfind("Keyboard", 0) != 0) return;
    names.push_back(n.name);
    ends.push_back(rectFromValue(n.userInfo[kKeyboardFrameEndUserInfoKey]));
  });
  ASSERT_TRUE(field->becomeFirstResponder());
  scene.time.advance(0.3, 3);
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(Application::shared().windows().size(), 1u) << "no keyboard window over the screen";
  EXPECT_EQ(names, (std::vector<std::string>{kKeyboardWillShowNotification, kKeyboardDidShowNotification}));
  for (const Rect& end : ends) EXPECT_EQ(end.height(), 0);
  EXPECT_TRUE(Application::shared().typeText("Vega"));
  EXPECT_EQ(field->text(), "Vega");
  // A picker still takes the keyboard's place.
  ASSERT_TRUE(picked->becomeFirstResponder());
  scene.time.advance(0.3, 3);
  EXPECT_TRUE(Keyboard::shared().isVisible());
  EXPECT_EQ(Keyboard::shared().inputView(), wheel.get());
  ASSERT_TRUE(picked->resignFirstResponder());
  scene.time.advance(0.3, 3);
  RunLoop::main().runFor(0);
  EXPECT_EQ(names.back(), kKeyboardDidHideNotification);

  // K: the keys show, and come again with each field that edits.
  Keyboard::shared().toggle();
  ASSERT_TRUE(field->becomeFirstResponder());
  scene.time.advance(0.3, 3);
  ASSERT_TRUE(Keyboard::shared().isVisible());
  const Rect keys = Keyboard::shared().frame();
  EXPECT_EQ(keys, (Rect{0, 760, 768, 264}));
  auto screen = Application::shared().composeScreen();
  ASSERT_NE(screen, nullptr);
  // Every key of the four rows shows dark ink (its label) on its white cap.
  const double gap = 6, kw = (768 - gap * 11) / 10, kh = (264 - gap * 5) / 4;
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 10; ++k) {
      if (row == 3 && k == 8) continue;  // the space bar spans two keys
      double x0 = gap + k * (kw + gap), y0 = keys.y() + gap + row * (kh + gap);
      int ink = 0, cap = 0;
      for (int y = int(y0) + 4; y < int(y0 + kh) - 4; ++y)
        for (int x = int(x0) + 4; x < int(x0 + kw) - 4; ++x) {
          graphics::RGBA8 p = screen->pixel(x, y);
          ink += p.r < 90 && p.g < 90 && p.b < 90;
          cap += p.r > 240 && p.g > 240 && p.b > 240;
        }
      EXPECT_GT(ink, 15) << "row " << row << " key " << k << " has no label";
      EXPECT_GT(cap, ink) << "row " << row << " key " << k;
    }
  // A tap on the first key of the second row types its letter; the last of the third deletes.
  field->setText("");
  tap({gap + kw / 2, keys.y() + gap + kh + gap + kh / 2}, 10);
  tap({gap + kw / 2, keys.y() + gap + kh + gap + kh / 2}, 11);
  tap({gap + 9 * (kw + gap) + kw / 2, keys.y() + gap + 2 * (kh + gap) + kh / 2}, 12);
  EXPECT_EQ(field->text(), "q");
  // K again: the keys go, and stay away.
  Keyboard::shared().toggle();
  scene.time.advance(0.3, 3);
  EXPECT_FALSE(Keyboard::shared().isVisible());
  ASSERT_TRUE(field->resignFirstResponder());
  ASSERT_TRUE(field->becomeFirstResponder());
  scene.time.advance(0.3, 3);
  EXPECT_FALSE(Keyboard::shared().isVisible());
  ASSERT_TRUE(field->resignFirstResponder());
  scene.time.advance(0.3, 3);
  RunLoop::main().runFor(0);
  Keyboard::shared().reset();
}
