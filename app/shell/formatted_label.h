// The tag-formatted label: a label whose caption carries inline tags for bold
// (<b>), italic (<i>), underline (<u>), strikethrough (<s>), colour (<c=n>,
// </c>) and line breaks (<br>), printed run by run on its own surface, with
// optional word wrap and automatic height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/picturebox.h"

namespace campanor {

// One stretch of the caption with one formatting.
struct TextRun {
    std::string Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    bool NewLine = false;
    forms::Color Color = 0;  // plain RGB, never a system colour
};

// The result of a tag search in a run's text.
struct TagInfo {
    enum Kind : int32_t { None = 1, Bold = 2, Italic = 3, Underline = 4, Strikethrough = 5, Colour = 6, LineBreak = 7 };
    int32_t Kind = None;
    std::string Value;
    int16_t StartPos = 0;  // 1-based position of "<"
    int16_t EndPos = 0;    // 1-based position of ">"
};

class UcFormattedLabel : public forms::PictureBox {
public:
    // A new instance: its caption is the host's name for it.
    UcFormattedLabel(forms::Container* parent, std::string name);

    const std::string& Caption() const { return caption_; }
    // Trimmed of leading and trailing spaces; redraws.
    void SetCaption(const std::string& caption);
    bool Autosize() const { return autosize_; }
    void SetAutosize(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    // The colour of untagged text and the background (system colours allowed).
    void SetLabelForeColor(forms::Color c);
    void SetLabelBackColor(forms::Color c);
    void SetLabelFont(const forms::StdFont& font);

    // The runs of the last redraw, in order.
    const std::vector<TextRun>& Runs() const { return runs_; }
    // Parses the caption into runs (wrapped when WordWrap is on), without drawing.
    std::vector<TextRun> ParseCaption();
    // The next tag in a text, searching from its first character.
    static TagInfo FindNextTag(const std::string& text);

    void Redraw();

private:
    void UserControl_Resize();
    void WrapRuns(std::vector<TextRun>& runs);
    // Breaks a run's text at a space so the head fits into `room`.
    void SplitRunText(const TextRun& run, double room, std::string& head, std::string& tail, std::string& marker);
    static void ApplyTag(TextRun& run, const TagInfo& tag, forms::Color defaultColor);
    forms::Color DefaultColor() const;
    static std::string LineSampleText(const std::vector<TextRun>& runs);

    std::string caption_;
    bool autosize_ = false;
    bool wordWrap_ = false;
    bool drawing_ = false;
    std::vector<TextRun> runs_;
};

}  // namespace campanor
