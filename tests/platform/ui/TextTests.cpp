#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasurement.h"
#include "platform/ui/TextView.h"
#include "tests/platform/ui/UiTestFixture.h"

using graphics::Size;
using ui::Font;
using ui::TextMeasurement;

using TextTest = UiTest;

namespace {

// The width the painter draws `text` in, rounded up as layout rounds it.
double drawnWidth(const std::string& text, const Font& font) {
    // Rounded up because measured widths are fractional while layout uses whole points: a measured
    // 23.4 becomes 24.
    return std::ceil(font.drawingFont().measure(text).width);
}

}  // namespace

// Layout measures with the font the painter draws with; a line is 1.2 times
// the point size.
TEST_F(TextTest, MeasurementIsTheDrawnFontsMetric) {
    const Font regular = Font::systemFontOfSize(10);
    struct Case {
        std::string text;
        Font font;
        Size constraint;
        Size expected;
        const char* rule;
    };
    // A zero constraint dimension means no limit, so with {0, 0} text stays on one line unless it
    // has a newline. Heights: 16 × 1.2 = 19.2, rounded up to 20; 10 × 1.2 = 12 per line, so two
    // lines are 24.
    const Case cases[] = {
        {"", Font::systemFontOfSize(16), {0, 0}, {0, 0}, "empty text has no size"},
        {"abcd",
         Font::systemFontOfSize(16),
         {0, 0},
         {drawnWidth("abcd", Font::systemFontOfSize(16)), 20},
         "one line as drawn, 1.2 lines high"},
        {"ab\u00e9", regular, {0, 0}, {drawnWidth("ab\u00e9", regular), 12}, "accented letters"},
        {"\u65e5\u672c",
         regular,
         {0, 0},
         {drawnWidth("\u65e5\u672c", regular), 12},
         "characters the main font lacks are measured in the fallback font"},
        {"abcd",
         Font::boldSystemFontOfSize(10),
         {0, 0},
         {drawnWidth("abcd", Font::boldSystemFontOfSize(10)), 12},
         "bold is measured bold"},
        {"aaaa bbbb cccc",
         regular,
         {drawnWidth("aaaa bbbb", regular), 0},
         {drawnWidth("aaaa bbbb", regular), 24},
         "words wrap at spaces"},
        {"aaaaaaaaaaaa",
         regular,
         {drawnWidth("aaaaaa", regular), 0},
         {drawnWidth("aaaaaa", regular), 24},
         "a long word breaks between characters"},
        {"one\ntwo", regular, {0, 0}, {drawnWidth("one", regular), 24}, "newlines break lines"},
        {"aaaa bbbb cccc",
         regular,
         {drawnWidth("aaaa bbbb", regular), 13},
         {drawnWidth("aaaa bbbb", regular), 12},
         "the height limit cuts lines"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextMeasurement::boundingSize(c.text, c.font, c.constraint), c.expected)
            << c.rule;
    }
    // 15 × 1.2 = 18.
    EXPECT_EQ(TextMeasurement::sizeWithFont("abcd", Font::systemFontOfSize(15)),
              (Size{drawnWidth("abcd", Font::systemFontOfSize(15)), 18}));
    // The metric is a real font's: letters differ, bold is wider, and
    // "Copied to clipboard" is wider than half the point size per character.
    EXPECT_GT(regular.widthOf("W"), 2 * regular.widthOf("i"));
    EXPECT_GT(Font::boldSystemFontOfSize(10).widthOf("abcd"), regular.widthOf("abcd"));
    // 19 characters times 8, half of 16 points, is 152.
    EXPECT_GT(Font::systemFontOfSize(16).widthOf("Copied to clipboard"), 19 * 8);
}

TEST_F(TextTest, LabelsSizeToTheirText) {
    const Font font = Font::systemFontOfSize(10);
    auto label = std::make_shared<ui::Label>(graphics::Rect(0, 0, 100, 20));
    label->setFont(font);
    label->setText("hello world again");
    // With the default single line, sizeToFit widens the frame to the whole text, past its 100
    // points.
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, (Size{drawnWidth("hello world again", font), 12}));
    // Zero lines means no line limit.
    label->setNumberOfLines(0);
    // One point short of "hello world", so no two words share a line: three lines, 3 × 12 = 36
    // high, as wide as the widest word.
    const double narrow = drawnWidth("hello world", font) - 1;
    EXPECT_EQ(label->sizeThatFits({narrow, 0}),
              (Size{std::max({drawnWidth("hello", font), drawnWidth("world", font),
                              drawnWidth("again", font)}),
                    36}));
    label->setFrame(graphics::Rect(0, 0, narrow, 100));
    EXPECT_EQ(label->displayedLines(), (std::vector<std::string>{"hello", "world", "again"}));
}

namespace {

// Text field delegate that logs each question it is asked and answers from its flags.
class Guard : public ui::TextFieldDelegate {
  public:
    std::vector<std::string> events;
    bool acceptDigitsOnly = false;
    bool allowReturn = true;
    bool textFieldShouldBeginEditing(ui::TextField&) override {
        events.push_back("shouldBegin");
        return true;
    }
    void textFieldDidBeginEditing(ui::TextField&) override { events.push_back("didBegin"); }
    void textFieldDidEndEditing(ui::TextField&) override { events.push_back("didEnd"); }
    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                       const std::string& text) override {
        events.push_back("change " + std::to_string(range.location) + "," +
                         std::to_string(range.length) + " '" + text + "'");
        // Empty replacement text has no non-digit character, so deletions pass even when only
        // digits are allowed.
        return !acceptDigitsOnly || text.find_first_not_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(ui::TextField&) override { return allowReturn; }
};

}  // namespace

TEST_F(TextTest, TextFieldsAskTheirDelegateWithUtf16Ranges) {
    auto field = std::make_shared<ui::TextField>(graphics::Rect(0, 0, 200, 30));
    auto guard = std::make_shared<Guard>();
    field->setDelegate(guard);
    int changes = 0;
    field->addTarget(ui::ControlEvent::editingChanged, [&](ui::Control&) { ++changes; });
    int notices = 0;
    // Observes only notifications posted with this field as their object.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::TextFieldTextDidChangeNotification, field.get(), nullptr,
        [&](const foundation::Notification&) { ++notices; });

    // Before the tap the field is not editing, so typing fails without asking the delegate; the
    // event log starts with shouldBegin.
    EXPECT_FALSE(field->typeText("x"));  // not editing
    EXPECT_TRUE(field->tap());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->typeText("\U0001F600"));  // one character, two UTF-16 units
    // The emoji takes locations 0 and 1, so "a" goes in at 2.
    EXPECT_TRUE(field->typeText("a"));
    guard->acceptDigitsOnly = true;
    // Rejected at location 3, so the text is unchanged.
    EXPECT_FALSE(field->typeText("b"));
    // Deletes "a": range 2,1 with empty text.
    EXPECT_TRUE(field->deleteBackward());
    EXPECT_EQ(field->text(), "\U0001F600");
    EXPECT_EQ(guard->events,
              (std::vector<std::string>{"shouldBegin", "didBegin", "change 0,0 '\U0001F600'",
                                        "change 2,0 'a'", "change 3,0 'b'", "change 2,1 ''"}));
    // Three changes went through: the emoji, "a" and the deletion. The rejected "b" counted
    // neither as a target event nor as a notice.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(notices, 3);

    guard->allowReturn = false;
    // The delegate refuses return, so pressReturn reports false.
    EXPECT_FALSE(field->pressReturn());
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_EQ(guard->events.back(), "didEnd");
    // The observer captures `notices` by reference, so it is removed before the local goes away.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(TextTest, OnlyOneFirstResponderAtATime) {
    auto field = std::make_shared<ui::TextField>();
    auto text = std::make_shared<ui::TextView>();
    EXPECT_TRUE(field->becomeFirstResponder());
    // The text view taking focus ends the field's editing.
    EXPECT_TRUE(text->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(text->insertText("abc"));
    text->setSelectedRange({1, 1});
    // Replaces the selected "b", leaving the caret after "XY" at 3 with nothing selected.
    EXPECT_TRUE(text->insertText("XY"));
    EXPECT_EQ(text->text(), "aXYc");
    EXPECT_EQ(text->selectedRange(), (ui::TextRange{3, 0}));
    text->setEditable(false);
    EXPECT_FALSE(text->insertText("z"));
}

TEST_F(TextTest, KeyboardStaysUpWhileMovingBetweenFields) {
    std::vector<std::string> names;
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::vector<foundation::NotificationCenter::ObserverToken> tokens;
    for (const char* name : {ui::KeyboardWillShowNotification, ui::KeyboardDidShowNotification,
                             ui::KeyboardWillHideNotification, ui::KeyboardDidHideNotification}) {
        // Drops a 10-character prefix of each name, leaving names such as "WillShowNotification".
        tokens.push_back(center.addObserver(
            name, nullptr, nullptr,
            [&](const foundation::Notification& n) { names.push_back(n.name.substr(10)); }));
    }
    auto first = std::make_shared<ui::TextField>();
    auto second = std::make_shared<ui::TextField>();
    first->becomeFirstResponder();
    // Focus moves straight from one field to the other, so only one show pair is posted and no
    // hide comes between them.
    second->becomeFirstResponder();
    settle();
    EXPECT_TRUE(ui::Keyboard::shared().isVisible());
    // 352 + 216 = 568: the keyboard sits on the bottom edge.
    EXPECT_EQ(ui::Keyboard::shared().frame(), graphics::Rect(0, 352, 320, 216));
    second->resignFirstResponder();
    settle();
    EXPECT_EQ(names, (std::vector<std::string>{"WillShowNotification", "DidShowNotification",
                                               "WillHideNotification", "DidHideNotification"}));
    // The observers capture `names` by reference, so each is removed before it goes out of scope.
    for (const auto& token : tokens) {
        center.removeObserver(token);
    }
}
