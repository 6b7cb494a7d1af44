// The tag-formatted label: runs, tags, wrapping and automatic height, measured
// with the platform's fixed text measures (8.25 pt: 82.5 twips a character,
// bold 90.75, 195 twips a line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/formatted_label.h"
#include "platform/forms/form.h"

namespace {

using campanor::TagInfo;
using campanor::TextRun;
using campanor::UcFormattedLabel;

// A form holding one label; each test reaches it through Forms::Get, and TearDown unloads every
// form so one test's caption, size and flags do not carry into the next.
class LabelHost : public forms::Form {
public:
    LabelHost() : Form("LabelHost") {}
    // This control name is what a new label shows as its caption, as the first test expects.
    UcFormattedLabel label{this, "ucFormattedLabel"};
};

// A run as "text|flags|line", flags b i u s, line "nl" when it starts a line.
std::string Describe(const TextRun& r) {
    // Flags join in the fixed order b, i, u, s, so a bold underlined run reads "bu".
    std::string flags = std::string(r.Bold ? "b" : "") + (r.Italic ? "i" : "") + (r.Underline ? "u" : "") +
                        (r.Strikethrough ? "s" : "");
    // A bold run "two" that continues a line describes as "two|b|".
    return r.Text + "|" + flags + "|" + (r.NewLine ? "nl" : "");
}

std::vector<std::string> Runs(UcFormattedLabel& label) {
    std::vector<std::string> out;
    for (const auto& r : label.Runs()) out.push_back(Describe(r));
    return out;
}

class FormattedLabel : public ::testing::Test {
protected:
    void TearDown() override { forms::Forms::UnloadAll(); }
    UcFormattedLabel& Label() { return forms::Forms::Get<LabelHost>().label; }
};

TEST_F(FormattedLabel, ANewLabelShowsItsNameAndKeepsAtLeast150Twips) {
    EXPECT_EQ(Label().Caption(), "ucFormattedLabel");
    // Asking for 100 by 20 twips yields 150 by 150: the label keeps at least 150 twips in each
    // direction.
    Label().Move(0, 0, 100, 20);
    EXPECT_EQ(Label().Width(), 150);
    EXPECT_EQ(Label().Height(), 150);
}

TEST_F(FormattedLabel, TagsSplitTheCaptionIntoRuns) {
    Label().Move(0, 0, 60000, 300);
    struct Case {
        const char* caption;
        std::vector<std::string> runs;
    } cases[] = {
        {"<b>Press the Enter Key</b> after any keyboard entry.  Main Volume will be used.",
         {"Press the Enter Key|b|nl", " after any keyboard entry.  Main Volume will be used.||"}},
        {"one <b>two</b>", {"one ||nl", "two|b|"}},
        {"<b>one</b> <i>two</i>", {"one |b|nl", "two|i|"}},
        {"one<br><br>two", {"one||nl", "||nl", "two||nl"}},
        {"one<br>", {"one||nl"}},
        {"<br>one", {"||nl", "one||nl"}},
        {"<B>loud</B> <U>under</u><S>gone</s>", {"loud |b|nl", "under|u|", "gone|s|"}},
        {"a < b and <x>c</x>", {"a < b and <x>c</x>||nl"}},
        {"<c=red>word", {"<c=red>word||nl"}},
        {"<b></b><i></i>", {"||nl"}},
        {"   padded   ", {"padded||nl"}},
    };
    // From the cases: text after a closing tag stays on its line; a trailing <br> adds no empty
    // line but a leading one does; unknown tags and a bare "<" stay literal text; a caption of
    // empty tags alone gives one empty run; outer spaces are trimmed.
    for (const auto& c : cases) {
        Label().SetCaption(c.caption);
        EXPECT_EQ(Runs(Label()), c.runs) << c.caption;
    }
}

TEST_F(FormattedLabel, ColourTagsTakeNumbersAndReturnToTheDefault) {
    Label().Move(0, 0, 60000, 300);
    // Five runs: 255 is red, both </c> and <c=-1> fall back to button text, and 65280.5 rounds
    // half to even to 65280.
    Label().SetCaption("plain <c=255>red</c> back <c=-1>default <c=65280.5>green");
    const auto& runs = Label().Runs();
    ASSERT_EQ(runs.size(), 5u);
    const forms::Color buttonText = forms::ResolveColor(forms::vbButtonText);
    EXPECT_EQ(runs[0].Color, buttonText);
    EXPECT_EQ(runs[1].Color, forms::vbRed);
    EXPECT_EQ(runs[2].Color, buttonText);
    EXPECT_EQ(runs[3].Color, buttonText);
    EXPECT_EQ(runs[4].Color, 65280u);  // half to even
}

TEST_F(FormattedLabel, FindNextTagReportsKindValueAndPlace) {
    struct Case {
        const char* text;
        int32_t kind;
        const char* value;
        int start, end;
    } cases[] = {
        {"ab<i>cd", TagInfo::Italic, "True", 3, 5},      {"</S>", TagInfo::Strikethrough, "False", 1, 4},
        {"x <br>", TagInfo::LineBreak, "", 3, 6},         {"<c=-12>", TagInfo::Colour, "-12", 1, 7},
        {"< b><q><c=1e3><b", TagInfo::None, "", 0, 0},    {"<<b>", TagInfo::Bold, "True", 2, 4},
    };
    for (const auto& c : cases) {
        // Positions are 1-based, from "<" to ">": in "ab<i>cd" that is 3 to 5. Closing tags carry
        // "False". A space after "<", an unknown name, an exponent in a colour and an unclosed tag
        // all give None, so positions are checked only for found tags.
        TagInfo t = UcFormattedLabel::FindNextTag(c.text);
        EXPECT_EQ(t.Kind, c.kind) << c.text;
        EXPECT_EQ(t.Value, c.value) << c.text;
        if (c.kind != TagInfo::None) {
            EXPECT_EQ(t.StartPos, c.start) << c.text;
            EXPECT_EQ(t.EndPos, c.end) << c.text;
        }
    }
}

TEST_F(FormattedLabel, WordWrapBreaksAtTheLastSpaceThatFits) {
    struct Case {
        int width;
        const char* caption;
        std::vector<std::string> runs;
    } cases[] = {
        // Ten characters to the line.
        {825, "aaaa bbbb cccc", {"aaaa bbbb||nl", "cccc||nl"}},
        {825, "xx abcdefghijklmnop", {"xx||nl", "abcdefghijklmnop||nl"}},
        {825, "abcdefghijklmnop", {"abcdefghijklmnop||nl"}},
        {825, "<b>aaaa</b>bbbbbbbb", {"aaaa|b|nl", "bbbbbbbb||nl"}},
        {825, "<b>aaaaaaaaaaaa</b> cc", {"aaaaaaaaaaaa|b|nl", " cc||nl"}},
        {60000, "aaaa bbbb cccc", {"aaaa bbbb cccc||nl"}},
    };
    // At 825 twips a line holds ten plain characters (82.5 each). A word longer than the line
    // stays whole on its own line. Bold "aaaa" takes 363 twips and "bbbbbbbb" 660 more, so with no
    // space the break falls at the run boundary; a run carried over keeps its leading space.
    Label().SetWordWrap(true);
    for (const auto& c : cases) {
        Label().Move(0, 0, c.width, 600);
        Label().SetCaption(c.caption);
        EXPECT_EQ(Runs(Label()), c.runs) << c.caption;
    }
}

TEST_F(FormattedLabel, AutosizeFitsTheHeightToTheLines) {
    Label().Move(0, 0, 60000, 900);
    Label().SetAutosize(true);
    struct Case {
        const char* caption;
        int height;
    } cases[] = {{"one", 195}, {"one<br>two<br>three", 585}, {"<b>one</b> two", 195}};
    for (const auto& c : cases) {
        Label().SetCaption(c.caption);
        EXPECT_EQ(Label().Height(), c.height) << c.caption;
    }
}

TEST_F(FormattedLabel, RunsArePrintedWithTheirOwnFontAndColour) {
    Label().Move(0, 0, 60000, 600);
    Label().SetCaption("<b>Bold</b> plain<br><c=255>red");
    std::vector<std::string> printed;
    for (const auto& op : Label().DisplayList())
        if (op.kind == forms::DrawOp::Text)
            printed.push_back(op.text + (op.font.bold ? "|b" : "|") + "@" + std::to_string(op.x1) + "," +
                              std::to_string(op.y1) + (op.color == forms::vbRed ? " red" : ""));
    // " plain" starts at x 363, after four bold characters of 90.75; "red" starts the second line
    // at y 195.
    EXPECT_EQ(printed, (std::vector<std::string>{"Bold|b@0,0", " plain|@363,0", "red|@0,195 red"}));
    // Printing runs in bold leaves the label's own font plain.
    EXPECT_FALSE(Label().Font().bold);
}

}  // namespace
