/*
 * Drives a connection field through its text field's delegate, the way an editing session would,
 * and checks what it then shows and returns. One test runs a table of typed entries through
 * touching, typing and leaving; the other checks that a field of the action type runs its callback
 * when touched and refuses editing.
 */
#include <gtest/gtest.h>

#include "support/TemporaryFolder.h"
#include "telescope/ConnectionEditorField.h"

namespace velmora {
namespace {

// What the user does to a field: touch it (editing begins), type, leave it.
struct EditorFieldUser {
  explicit EditorFieldUser(ConnectionEditorField& f) : field(f) {}
  bool touch() { return field.textField().delegate()->textFieldShouldBeginEditing(field.textField()); }
  void typeAndLeave(const std::string& text) {
    // The text must be in place before the delegate hears that editing ends, so that the ending
    // judges the new entry.
    field.textField().setText(text);
    field.textField().delegate()->textFieldShouldEndEditing(field.textField());
  }
  ConnectionEditorField& field;
};

TEST(ConnectionEditorFieldTest, LeftEmptyOrUnreadableEntriesShowThePreviousValue) {
  testing::TemporaryHome home("field");
  struct Case {
    ConnectionEditorField::Type type;
    const char* typed;
    const char* shown;
  } cases[] = {
      {ConnectionEditorField::Type::Number, "", "4030"},
      {ConnectionEditorField::Type::Number, "0", "4030"},  // zero counts as unreadable
      {ConnectionEditorField::Type::Number, "12ab", "4030"},
      {ConnectionEditorField::Type::Number, "5000", "5000"},
      {ConnectionEditorField::Type::Address, "  ", "10.0.0.1"},
      {ConnectionEditorField::Type::Address, "192.168.1.9", "192.168.1.9"},
      {ConnectionEditorField::Type::Text, "", "10.0.0.1"},
  };
  for (const Case& c : cases) {
    // A fresh field for each row keeps an accepted entry, such as 5000, from becoming the next
    // row's previous value.
    ConnectionEditorField field;
    field.setType(c.type);
    if (c.type == ConnectionEditorField::Type::Number)
      field.setFloatValue(4030);
    else
      field.setStringValue("10.0.0.1");
    EditorFieldUser user(field);
    // Touching clears the text, so a later "4030" after typing "12ab" must come from a value kept
    // apart from it.
    EXPECT_TRUE(user.touch());
    EXPECT_EQ(field.shownText(), "") << "touching empties the entry";
    user.typeAndLeave(c.typed);
    EXPECT_EQ(field.shownText(), c.shown) << "typed \"" << c.typed << "\"";
  }
  ConnectionEditorField port;
  port.setType(ConnectionEditorField::Type::Number);
  port.setFloatValue(4030);
  // No editing call is made here, so floatValue() itself has to turn "0" back into 4030.
  port.textField().setText("0");
  EXPECT_EQ(port.floatValue(), 4030) << "reading coerces too";
  EXPECT_EQ(port.textField().keyboardType(), ui::KeyboardType::DecimalPad);
}

TEST(ConnectionEditorFieldTest, AnActionFieldActsAndIsNeverEdited) {
  testing::TemporaryHome home("field");
  ConnectionEditorField field;
  field.setType(ConnectionEditorField::Type::Action);
  field.setStringValue("No");
  int touches = 0;
  field.setAction([&](ConnectionEditorField& f) {
    ++touches;
    f.setStringValue("Yes");
  });
  EditorFieldUser user(field);
  // The callback runs inside this call: the count and the new value are checked straight after,
  // without turning the run loop.
  EXPECT_FALSE(user.touch());
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(field.stringValue(), "Yes");
}

}  // namespace
}  // namespace velmora
