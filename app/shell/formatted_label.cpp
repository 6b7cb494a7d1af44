#include "app/shell/formatted_label.h"

namespace campanor {

UcFormattedLabel::UcFormattedLabel(forms::Container* parent, std::string name) : PictureBox(parent, std::move(name)) {
    SetBorderStyle(0);
    caption_ = Name();
    Resize = [this] { UserControl_Resize(); };
}

void UcFormattedLabel::SetCaption(const std::string& caption) {
    size_t b = caption.find_first_not_of(' ');
    size_t e = caption.find_last_not_of(' ');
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

void UcFormattedLabel::UserControl_Resize() { Redraw(); }

std::vector<TextRun> UcFormattedLabel::ParseCaption() { return {TextRun{caption_, false, false, false, false, true, 0}}; }

TagInfo UcFormattedLabel::FindNextTag(const std::string&) { return {}; }

void UcFormattedLabel::Redraw() {
    Cls();
    runs_ = ParseCaption();
    for (const auto& run : runs_) Print(run.Text, false);
}

}  // namespace campanor
