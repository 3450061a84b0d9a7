// Text entry: typing goes to the focused field up to its limit in characters (not bytes), and
// editing ends, with its event, on submit or when the pointer goes down elsewhere.
#include "platform/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using engine::InputField;
using engine::Ref;
using engine::UI;

namespace {

// Checks a text field from focus to the end of editing. The fixture builds a field with its text
// and placeholder as children and records both events, each change and each end of editing, in two
// lists. The tests tap the field to focus it, send keys through the static UI calls, and compare
// the text and the lists.
class InputFieldTest : public UIFixture {
protected:
    InputFieldTest() {
        Ref<engine::GameObject> object = Place("inputFeild", {100, 100, 300, 40});
        object->AddComponent<engine::Image>();
        field = object->AddComponent<InputField>();
        field->textComponent = Widget<engine::Text>("Text", {0, 0, 300, 40}, object->transform());
        field->placeholder =
            Widget<engine::Text>("Placeholder", {0, 0, 300, 40}, object->transform());
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
    }

    Ref<InputField> field;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, TypingReachesOnlyTheFocusedFieldAndStopsAtTheLimitInCharacters) {
    UI::TypeText("lost");
    EXPECT_EQ(field->text(), "");
    Tap(*field->gameObject());
    ASSERT_TRUE(field->isFocused());
    field->SetCharacterLimit(5);
    UI::TypeText("Zo\xC3\xAB\n");  // a two-byte letter and a control character
    // "Zo\xC3\xAB" takes three of the five characters, the newline being dropped, so two euro
    // signs fit: five characters in ten bytes.
    UI::TypeText("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");  // three euro signs, two fit
    EXPECT_EQ(field->text(), "Zo\xC3\xAB\xE2\x82\xAC\xE2\x82\xAC");
    UI::Backspace();
    // Backspace removes the whole three-byte euro sign, not its last byte.
    EXPECT_EQ(field->text(), "Zo\xC3\xAB\xE2\x82\xAC");
    EXPECT_EQ(field->textComponent->text(), field->text());
    EXPECT_FALSE(field->placeholder->enabled());
    // Two TypeText calls and one Backspace: a call notifies once however many characters it
    // brings, and the text typed without focus not at all.
    EXPECT_EQ(changes.size(), 3u);

    // The limit also cuts text set from code.
    field->SetText("Sebastian");
    EXPECT_EQ(field->text(), "Sebas");
}

TEST_F(InputFieldTest, EditingEndsOnSubmitOrAPressElsewhereAndTheEventCarriesTheText) {
    Tap(*field->gameObject());
    UI::TypeText("Ann");
    UI::Submit();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));

    Tap(*field->gameObject());
    // Focusing again keeps the old text, so this deletes the last letter of "Ann".
    UI::Backspace();
    // A press away from the field, with no submit, has to end editing too.
    UI::PointerDown(1000, 700);
    UI::PointerUp(1000, 700);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Ann", "An"}));

    field->SetInteractable(false);
    Tap(*field->gameObject());
    EXPECT_FALSE(field->isFocused());
    // On a field that is neither interactable nor focused, appending changes nothing.
    field->AppendText("x");
    EXPECT_EQ(field->text(), "An");
}

}  // namespace
