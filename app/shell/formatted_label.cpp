/*
 * Turns the caption into a list of formatted runs and prints them one after another on the
 * control's own surface. ParseCaption cuts the caption at each tag that FindNextTag finds and lets
 * ApplyTag set the new run's style. When word wrap is on, WrapRuns then splits or moves runs to
 * new lines by measured width. Redraw prints the runs and, with autosize on, sets the height from
 * the number of lines. Measuring and printing both change the control's font and fore colour, and
 * restore them afterwards.
 */
#include "app/shell/formatted_label.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/oa/convert.h"

namespace campanor {

namespace {

// The marker SplitRunText returns when no break point lets the head fit into the room.
constexpr const char* kNoBreakFits = "novyradek";

// True for an empty string too, since it holds no non-space character.
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A decimal number with an optional sign and fraction, nothing else.
bool Numeric(const std::string& s) {
    // At most one point is allowed, and at least one digit is required: "-1" and "1." pass, but
    // "-" and "." fail.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) digits = true;
        else if (s[i] == '.' && !point) point = true;
        else return false;
    }
    return digits;
}

std::string TrimRight(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string TrimLeft(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b);
}

}  // namespace

UcFormattedLabel::UcFormattedLabel(forms::Container* parent, std::string name) : PictureBox(parent, std::move(name)) {
    SetBorderStyle(0);
    caption_ = Name();
    SetForeColor(forms::vbButtonText);
    // Any resize goes through UserControl_Resize, which redraws.
    Resize = [this] { UserControl_Resize(); };
}

void UcFormattedLabel::SetCaption(const std::string& caption) {
    size_t b = caption.find_first_not_of(' ');
    size_t e = caption.find_last_not_of(' ');
    // An all-space caption becomes empty.
    caption_ = b == std::string::npos ? std::string() : caption.substr(b, e - b + 1);
    Redraw();
}

void UcFormattedLabel::SetAutosize(bool v) {
    autosize_ = v;
    Redraw();
}

void UcFormattedLabel::SetWordWrap(bool v) {
    wordWrap_ = v;
    Redraw();
}

void UcFormattedLabel::SetLabelForeColor(forms::Color c) {
    SetForeColor(c);
    Redraw();
}

void UcFormattedLabel::SetLabelBackColor(forms::Color c) {
    SetBackColor(c);
    Redraw();
}

void UcFormattedLabel::SetLabelFont(const forms::StdFont& font) {
    SetFont(font);
    Redraw();
}

// Never smaller than 150 twips either way.
void UcFormattedLabel::UserControl_Resize() {
    if (ScaleWidth() < 150) SetWidth(150);
    if (ScaleHeight() < 150) SetHeight(150);
    Redraw();
}

// Resolves the fore colour to plain RGB, so runs never hold a system colour.
forms::Color UcFormattedLabel::DefaultColor() const { return forms::ResolveColor(ForeColor()); }

TagInfo UcFormattedLabel::FindNextTag(const std::string& text) {
    size_t from = 0;
    for (;;) {
        size_t lt = text.find('<', from);
        if (lt == std::string::npos) return {};
        size_t gt = text.find('>', lt);
        if (gt == std::string::npos) return {};
        // The tag is lowercased, so "<B>" and "<C=5>" match the same way as "<b>" and "<c=5>".
        const std::string tag = Lower(text.substr(lt, gt - lt + 1));
        TagInfo info;
        // Both positions are 1-based: for "ab<b>" StartPos is 3 and EndPos is 5.
        info.StartPos = static_cast<int16_t>(lt + 1);
        info.EndPos = static_cast<int16_t>(gt + 1);
        static const struct {
            const char* text;
            int32_t kind;
            const char* value;
        } kTags[] = {{"<b>", TagInfo::Bold, "True"},          {"</b>", TagInfo::Bold, "False"},
                     {"<i>", TagInfo::Italic, "True"},        {"</i>", TagInfo::Italic, "False"},
                     {"<u>", TagInfo::Underline, "True"},     {"</u>", TagInfo::Underline, "False"},
                     {"<s>", TagInfo::Strikethrough, "True"}, {"</s>", TagInfo::Strikethrough, "False"},
                     {"<br>", TagInfo::LineBreak, ""},        {"</c>", TagInfo::Colour, "-1"}};
        for (const auto& t : kTags)
            if (tag == t.text) {
                info.Kind = t.kind;
                info.Value = t.value;
                return info;
            }
        if (tag.rfind("<c=", 0) == 0) {
            // Strips the "<c=" and the ">", so "<c=255>" gives "255".
            std::string value = tag.substr(3, tag.size() - 4);
            if (Numeric(value)) {
                info.Kind = TagInfo::Colour;
                info.Value = value;
                return info;
            }
        }
        // An unknown or malformed tag stays as plain text, and the search resumes after its "<".
        from = lt + 1;
    }
}

void UcFormattedLabel::ApplyTag(TextRun& run, const TagInfo& tag, forms::Color defaultColor) {
    const bool on = tag.Value == "True";
    switch (tag.Kind) {
        case TagInfo::Bold: run.Bold = on; break;
        case TagInfo::Italic: run.Italic = on; break;
        case TagInfo::Underline: run.Underline = on; break;
        case TagInfo::Strikethrough: run.Strikethrough = on; break;
        case TagInfo::Colour:
            if (tag.Value == "-1") {
                run.Color = defaultColor;
            } else {
                try {
                    // The value is parsed as a number and converted to a long before it becomes a
                    // colour.
                    run.Color = static_cast<forms::Color>(oa::CLng(oa::Val(tag.Value)));
                } catch (const std::exception&) {
                    // A value outside the range of a colour keeps the run's colour.
                }
            }
            break;
        case TagInfo::LineBreak: run.NewLine = true; break;
        default: break;
    }
}

std::vector<TextRun> UcFormattedLabel::ParseCaption() {
    const forms::Color defaultColor = DefaultColor();
    const forms::StdFont& font = Font();
    // The first run holds the whole caption in the font's own style and counts as the start of a
    // line.
    std::vector<TextRun> runs{{caption_, font.bold, font.italic, font.underline, font.strikethrough, true, defaultColor}};
    size_t current = 0;
    TagInfo tag = FindNextTag(runs[current].Text);
    while (tag.Kind != TagInfo::None) {
        const std::string s = runs[current].Text;
        // Because StartPos is 1-based, StartPos - 1 is the index of "<" and EndPos is the index
        // just past ">".
        const std::string before = s.substr(0, static_cast<size_t>(tag.StartPos - 1));
        const std::string after = s.substr(static_cast<size_t>(tag.EndPos));
        // For "<b>x" the text before the tag is empty, so the tag restyles the current run in
        // place instead of leaving an empty run behind.
        if (tag.Kind != TagInfo::LineBreak && Blank(before)) {
            // Spaces in front of a tag stay on the previous run.
            if (current > 0) runs[current - 1].Text += before;
            runs[current].Text = after;
            ApplyTag(runs[current], tag, defaultColor);
        } else {
            runs[current].Text = before;
            // When only spaces follow the tag, parsing stops, and any tags after it are dropped.
            if (Blank(after)) break;
            // The new run inherits the current formatting, so styles add up until a closing tag
            // resets them.
            TextRun next = runs[current];
            next.Text = after;
            next.NewLine = false;
            ApplyTag(next, tag, defaultColor);
            runs.push_back(std::move(next));
            current = runs.size() - 1;
        }
        tag = FindNextTag(runs[current].Text);
    }
    if (wordWrap_) WrapRuns(runs);
    return runs;
}

void UcFormattedLabel::SplitRunText(const TextRun& run, double room, std::string& head, std::string& tail,
                                    std::string& marker) {
    const std::string& s = run.Text;
    const size_t end = s.size();
    auto nextSpace = [&](size_t from) {
        size_t p = s.find(' ', from);
        return p == std::string::npos ? end : p;
    };
    size_t p0 = nextSpace(0);
    // p0 and p1 are consecutive break candidates; the end of the text counts as the last one.
    size_t p1 = p0 == end ? end : nextSpace(p0 + 1);
    while (p0 != end) {
        // Looks for the last space where the text before it still fits. For "aa bb cc", if "aa"
        // fits but "aa bb" does not, the head is "aa" and the tail is "bb cc".
        if (TextWidth(s.substr(0, p0)) <= room && TextWidth(s.substr(0, p1)) > room) {
            head = TrimRight(s.substr(0, p0));
            tail = TrimLeft(s.substr(p0 + 1));
            marker.clear();
            return;
        }
        p0 = p1;
        p1 = p0 == end ? end : nextSpace(p0 + 1);
    }
    // Nothing fits, so the text falls back to its first word, or to nothing when it has no space.
    const size_t first = s.find(' ');
    if (first != std::string::npos) {
        head = s.substr(0, first);
        tail = TrimLeft(s.substr(first + 1));
    } else {
        head.clear();
        tail.clear();
    }
    marker = kNoBreakFits;
}

void UcFormattedLabel::WrapRuns(std::vector<TextRun>& runs) {
    const double available = ScaleWidth();
    double lineWidth = 0;
    size_t index = 0;
    const forms::StdFont restore = Font();
    forms::StdFont font = restore;
    while (index < runs.size()) {
        TextRun& run = runs[index];
        // Only bold and italic change a text's width.
        font.bold = run.Bold;
        font.italic = run.Italic;
        SetFont(font);
        // A run that starts a line restarts the width count.
        if (run.NewLine) lineWidth = 0;
        const double width = TextWidth(run.Text);
        lineWidth += width;
        if (lineWidth <= available) {
            ++index;
            continue;
        }
        // The space left on the line in front of this run, rounded.
        const double room = std::nearbyint(available - (lineWidth - width));
        std::string head, tail, marker;
        SplitRunText(run, room, head, tail, marker);
        bool split = false;
        if (!Blank(head)) {
            // Even the first word does not fit behind the earlier runs, so the run moves to a new
            // line. Since NewLine is now set, this can happen only once per run.
            if (marker == kNoBreakFits && !run.NewLine) {
                run.NewLine = true;  // measure it again at the start of a line
                lineWidth = 0;
                continue;
            }
            // At the start of a line, a run breaks after its first word even when that word alone
            // is too wide.
            split = true;
        } else if (!run.NewLine) {
            run.NewLine = true;
            lineWidth = 0;
            continue;
        }
        if (split) {
            // The copy keeps the run's formatting. The tail is measured next, as a run that starts
            // a line.
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(index) + 1, runs[index]);
            runs[index].Text = head;
            runs[index + 1].Text = tail;
            runs[index + 1].NewLine = true;
            ++index;
            continue;
        }
        // Too wide and nowhere to break: it stays on its own line.
        if (index + 1 == runs.size()) break;
        runs[index + 1].NewLine = true;
        ++index;
    }
    // The control's font was only changed for measuring.
    SetFont(restore);
}

std::string UcFormattedLabel::LineSampleText(const std::vector<TextRun>& runs) {
    std::string sample;
    for (size_t i = 1; i < runs.size(); ++i)
        if (runs[i].NewLine) sample += "ABCD\r\n";
    return sample;
}

void UcFormattedLabel::Redraw() {
    // A redraw that is reached while one is already running returns at once.
    if (drawing_) return;
    drawing_ = true;
    SetAutoRedraw(true);
    Cls();
    const forms::StdFont font = Font();
    const forms::Color foreColor = ForeColor();
    // Each redraw parses the caption again, so every setter's change shows up.
    runs_ = ParseCaption();
    for (size_t i = 0; i < runs_.size(); ++i) {
        const TextRun& run = runs_[i];
        forms::StdFont f = font;
        f.bold = run.Bold;
        f.italic = run.Italic;
        f.underline = run.Underline;
        f.strikethrough = run.Strikethrough;
        SetFont(f);
        SetForeColor(run.Color);
        // The line ends after this run when the next run starts a new line.
        const bool endsLine = i + 1 < runs_.size() && runs_[i + 1].NewLine;
        Print(run.Text, endsLine);
    }
    SetFont(font);
    SetForeColor(foreColor);
    // Cleared before the height is set, so the resize that follows can redraw.
    drawing_ = false;
    if (autosize_) {
        // The height of as many lines as the label shows; the resize that
        // follows redraws once more at the same height.
        SetHeight(static_cast<int>(std::lround(TextHeight(LineSampleText(runs_)))));
    }
    SetAutoRedraw(false);
}

}  // namespace campanor
