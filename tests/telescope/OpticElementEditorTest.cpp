// The labelled entry field and the element editor pages, typed into as a user types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpticsTestSupport.h"
#include "telescope/OpticElementEditorView.h"
#include "telescope/OpticsSummaryView.h"

namespace velmora::testing {
namespace {

using EditorFieldTest = OpticsViewFixture;
using OpticElementEditorTest = OpticsViewFixture;

// Puts a field in the window, taps it to edit, types and ends the editing with return.
std::shared_ptr<OpticElementEditorField> editorFieldIn(ui::Window& window, int type, const std::string& units) {
  // The field comes back laid out but not yet being edited; the caller gives it a value, taps it
  // and types.
  auto field =
      std::make_shared<OpticElementEditorField>(ui::Rect(100, 100, 400, 50), OpticsLook::forIdiom(true, false));
  field->setType(type);
  field->setUnits(units);
  field->setLegendText("Focal");
  window.addSubview(field);
  field->layoutIfNeeded();
  return field;
}

// An entry is rounded to two decimals and must then be above zero; otherwise the former value
// comes back. 12.346 becomes 12.35, while 0.004 rounds to 0 and is refused like an empty entry. A
// comma counts as the decimal point.
TEST_F(EditorFieldTest, NumberEntriesAreRoundedOrRestored) {
  struct Case {
    const char* typed;  // through the decimal pad (letters are dropped by it)
    const char* shown;  // after the editing ends
    float value;
  };
  const std::vector<Case> cases = {
      {"12.346", "12.35mm", 12.35f}, {"18", "18mm", 18},    {"0", "22mm", 22},      {"", "22mm", 22},
      {"abc", "22mm", 22},           {"0.004", "22mm", 22}, {"7,5", "7.5mm", 7.5f}, {"-3", "3mm", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto field = editorFieldIn(*window_, kEditorFieldNumber, "mm");
    EXPECT_EQ(field->textField().keyboardType(), ui::KeyboardType::DecimalPad);
    // This is the former value that refused entries must bring back. It differs from every
    // accepted one, so a restored entry cannot pass for a taken one.
    field->setFloatValue(22);
    EXPECT_EQ(field->textField().text(), "22mm");
    tapIn(field->textField(), {5, 5});
    ASSERT_TRUE(field->textField().isEditing());
    EXPECT_EQ(field->textField().text(), "") << "the entry empties when editing begins";
    type(c.typed);
    type("\n");
    EXPECT_FALSE(field->textField().isEditing()) << "the return key dismisses the keyboard";
    EXPECT_EQ(field->textField().text(), c.shown);
    EXPECT_FLOAT_EQ(field->floatValue(), c.value);
    // The next case puts its field on the same rectangle, so the old one has to leave before it
    // could receive the taps.
    field->removeFromSuperview();
  }
  // Text put in the entry by other means than the pad is read the same way.
  auto field = editorFieldIn(*window_, kEditorFieldNumber, "\u00b0");
  field->setFloatValue(55);
  // setText goes round the pad, so the minus sign of "-40" survives and the value is refused,
  // whereas "-3" typed above lost its sign and was taken as 3. In the last entry the unit is
  // ignored and 0.001 rounds to 0.
  for (const char* entry : {"wide", "-40", "0.001\u00b0"}) {
    field->textField().setText(entry);
    EXPECT_FLOAT_EQ(field->floatValue(), 55) << entry;
    EXPECT_EQ(field->textField().text(), "55\u00b0") << entry;
  }
}

TEST_F(EditorFieldTest, TextAndSecretEntries) {
  struct Case {
    int type;
    const char* typed;
    const char* read;
  };
  // A text entry that is empty or all blanks gives back its former value. A secret may consist of
  // blanks, so those two spaces are kept as typed.
  const std::vector<Case> cases = {
      {kEditorFieldText, "Dobson", "Dobson"},    {kEditorFieldText, "", "my Telescope"},
      {kEditorFieldText, "   ", "my Telescope"}, {kEditorFieldSecret, "s3 cr3t", "s3 cr3t"},
      {kEditorFieldSecret, "  ", "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " type " + std::to_string(c.type));
    auto field = editorFieldIn(*window_, c.type, "");
    EXPECT_EQ(field->textField().isSecureTextEntry(), c.type == kEditorFieldSecret);
    EXPECT_EQ(field->textField().keyboardType(), ui::KeyboardType::Default);
    field->setStringValue("my Telescope");
    tapIn(field->textField(), {5, 5});
    type(c.typed);
    // Escape ends the editing as return does, and what was typed is kept.
    ui::Application::shared().pressKey(ui::KeyboardKey::Escape);
    EXPECT_EQ(field->stringValue(), c.read);
    field->removeFromSuperview();
  }
}

// Frames are in the field's own coordinates, in a row 400 wide and 50 high. With a margin of 13
// the legend starts at 13, the entry follows 13 after it and ends at 387, and the entry's bottom
// is the row's bottom.
TEST_F(EditorFieldTest, LegendAndEntryShareTheBottomOfTheRow) {
  auto field = editorFieldIn(*window_, kEditorFieldNumber, "mm");
  field->setFloatValue(900);
  field->layoutIfNeeded();
  const ui::Rect legend = field->legend().frame(), entry = field->textField().frame();
  const double m = 13;
  EXPECT_EQ(legend.origin.x, m);
  EXPECT_NEAR(entry.origin.x, legend.origin.x + legend.size.width + m, 1e-9);
  EXPECT_NEAR(entry.origin.x + entry.size.width, 400 - m, 1e-9);
  EXPECT_NEAR(entry.origin.y + entry.size.height, 50, 1e-9);
  // The baselines meet: each text's descender below its frame's bottom line alike.
  const double legendBaseline = legend.origin.y + legend.size.height - field->legend().font().descender();
  const double entryBaseline = entry.origin.y + entry.size.height - field->textField().font().descender();
  EXPECT_NEAR(legendBaseline, entryBaseline, 1e-9);
}

TEST_F(OpticElementEditorTest, EachKindHasItsFields) {
  struct Case {
    int kind;
    const char* title;
    std::vector<std::string> legends;
  };
  const std::vector<Case> cases = {
      {kOpticsElementEyePiece, "Eye piece", {"Focal", "Field"}},
      {kOpticsElementCamera, "Camera", {"Name", "CCD width (mm)", "CCD height (mm)"}},
      {kOpticsElementTelescope, "Telescope", {"Name", "Focal", "Aperture"}},
      {kOpticsElementFinderScope, "Finder scope", {"Name", "Magnification", "Aperture", "Field"}},
      {kOpticsElementBinoculars, "Binoculars", {"Name", "Magnification", "Aperture", "Field"}},
      {kOpticsElementBarlow, "Barlow", {"Magnification"}},
      {kOpticsElementFocalReducer, "Focal reducer", {"Factor (f/..)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    OpticElementPtr e = newElementOfKind(c.kind);
    auto editor = editorForElement(e, optics());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), c.title);
    std::vector<std::string> legends;
    // The order counts as well as the text, since the fields are compared as a list from top to
    // bottom.
    for (const auto& f : editor->opticElementEditorFields()) legends.push_back(f->legendText());
    EXPECT_EQ(legends, c.legends);
  }
  // Kind 4 is the binoculars, which share the finder scope's page; that is why the two rows above
  // list the same legends.
  EXPECT_TRUE(std::dynamic_pointer_cast<FinderScopeEditorView>(editorForElement(newElementOfKind(4), optics())));
  // Reticles and image flips have nothing to edit. A caller gets a null editor for them and must
  // test for it.
  EXPECT_FALSE(editorForElement(newElementOfKind(kOpticsElementReticle), optics()));
  EXPECT_FALSE(editorForElement(newElementOfKind(kOpticsElementImageFlipping), optics()));
}

TEST_F(OpticElementEditorTest, ValuesAreWrittenAndRecomputedWhenThePageGoes) {
  OpticsManager& m = optics();
  // The pointer is kept through the test because an eyepiece is looked up by its label, which
  // changes with its focal length.
  OpticElementPtr wide = element("22mm");
  // The summary describes the selected train, so the eyepiece must be selected for its new values
  // to show there.
  m.selectOpticElement(wide);
  OpticsSummaryView summary(ui::Rect(0, 0, 300, 20), m, OpticsLook::forIdiom(true, false));
  auto editor = editorForElement(wide, m);
  window_->addSubview(editor);
  editor->layoutIfNeeded();
  OpticElementEditorField* focal = editor->fieldForKey("focal");
  ASSERT_TRUE(focal);
  EXPECT_EQ(focal->textField().text(), "22mm");
  tapIn(focal->textField(), {5, 5});
  type("12.346\n");
  EXPECT_EQ(focal->textField().text(), "12.35mm");
  EXPECT_EQ(wide->number("focal"), 22) << "nothing reaches the element before the page goes";

  // This call carries the entries to the element, recomputes the optics and saves the settings.
  // The telescope's 900 mm over 12.35 mm gives 72.87, which the summary cuts to x72.
  editor->pageWillDisappear();
  EXPECT_FLOAT_EQ(wide->number("focal"), 12.35f);
  EXPECT_NEAR(wide->number("magnification"), 900 / 12.35f, 1e-3);
  EXPECT_EQ(summary.configurationLabel().text(), " x72 12.35mm ");
  // The 22 mm eyepiece is the first element, so its saved form is at index 0.
  EXPECT_FLOAT_EQ(settings().objectForKey(kOpticElementsKey)[std::size_t(0)]["focal"].toDouble(), 12.35f);
  EXPECT_EQ(wide->number("field"), 55) << "an untouched entry keeps its value";

  // An emptied telescope name comes back; a typed one is stored.
  auto scope = editorForElement(element("my Telescope"), m);
  window_->addSubview(scope);
  scope->layoutIfNeeded();
  tapIn(scope->fieldForKey("name")->textField(), {5, 5});
  // The tap has emptied the entry, so a lone return ends the editing with nothing in it.
  type("\n");
  scope->pageWillDisappear();
  EXPECT_EQ(element("my Telescope")->name(), "my Telescope");
}

// Every number an editor takes is bounded to what such optics can have: a larger one
// is refused with a message and the entry shows its former value; a value within the
// bound is taken and drawn.
TEST_F(OpticElementEditorTest, ValuesBeyondWhatTheOpticsCanHaveAreRefusedWithAMessage) {
  OpticsManager& m = optics();
  // The typed text ends with a newline because the bound is applied when the editing ends. The
  // accepted case comes last, so the finder still has its field of 45 after the loop.
  struct Case {
    const char *element, *key, *typed;
    const char* shown;    // what the entry shows after ("": its former value)
    const char* message;  // "": taken
  } cases[] = {
      {"my Finder", "field", "1000\n", "", "Field can be at most 60°."},
      {"my Binocular", "magnification", "5000\n", "", "Magnification can be at most 100×."},
      {"22mm", "field", "540\n", "", "Field can be at most 120°."},
      {"my Telescope", "focal", "9000000\n", "", "Focal can be at most 50000mm."},
      {"my Camera", "ccdWidth", "360\n", "", "CCD width (mm) can be at most 100mm."},
      {"my Finder", "field", "45\n", "45°", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.key + " " + c.typed);
    OpticElementPtr e = element(c.element);
    ASSERT_TRUE(e);
    const float before = e->number(c.key);
    auto editor = editorForElement(e, m);
    window_->addSubview(editor);
    editor->layoutIfNeeded();
    OpticElementEditorField* field = editor->fieldForKey(c.key);
    ASSERT_TRUE(field);
    // Read before the tap, which empties the entry.
    const std::string former = field->textField().text();
    tapIn(field->textField(), {5, 5});
    type(c.typed);
    EXPECT_EQ(editor->message().text(), c.message);
    EXPECT_EQ(field->textField().text(), *c.shown ? std::string(c.shown) : former);
    // The page is left after a refusal too: the refused number must not reach the element by that
    // way either.
    editor->pageWillDisappear();
    if (*c.message) EXPECT_EQ(e->number(c.key), before) << "nothing refused reaches the element";
    editor->removeFromSuperview();
  }
  // The accepted entry went to "field"; "fov" is the computed value, so this shows that leaving
  // the page also recomputed the finder.
  EXPECT_EQ(element("my Finder")->number("fov"), 45);
}

TEST_F(OpticElementEditorTest, FieldsStandInTheMiddleColumn) {
  // A tablet in landscape: rows of 50 at a quarter of the width, half as wide.
  auto editor = editorForElement(element("my Finder"), optics(), OpticsLook::forIdiom(true, false));
  editor->setFrame(ui::Rect(0, 0, 1024, 768));
  editor->layoutIfNeeded();
  // The rows are centred in the height left after 350 is set aside: 768 - 350 - 200 = 218, so the
  // first row is at 109 and the others follow at 159, 209 and 259. The count of rows enters the
  // sum, so the finder's four fields matter here.
  const double l = 768 - 350 - 50 * 4;
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(editor->opticElementEditorFields()[i]->frame(), ui::Rect(256, l / 2 + 50 * double(i), 512, 50)) << i;

  // A phone in portrait: rows of 40 across the width less the margins.
  ui::Screen::main().configure(ui::UserInterfaceIdiom::Phone, ui::InterfaceOrientation::Portrait, 1);
  // The Barlow has a single field, so its row starts at (667 - 211 - 40) / 2 = 208, with margins
  // of 7 leaving a width of 361.
  auto phone = editorForElement(element("2x"), optics(), OpticsLook::forIdiom(false, false));
  phone->setFrame(ui::Rect(0, 0, 375, 667));
  phone->layoutIfNeeded();
  EXPECT_EQ(phone->opticElementEditorFields()[0]->frame(), ui::Rect(7, (667 - 211 - 40) / 2.0, 375 - 14, 40));
}

}  // namespace
}  // namespace velmora::testing
