#include "platform/forms/controls.h"

#include <algorithm>

#include "platform/forms/form.h"
#include "platform/oa/com_error.h"
#include "platform/oa/date.h"

namespace forms {

void Label::SetCaption(std::string v) { Update(caption_, std::move(v)); }

void TextBox::SetText(std::string v) {
    if (v == text_) return;
    text_ = std::move(v);
    selStart_ = std::min<int>(selStart_, static_cast<int>(text_.size()));
    selLength_ = 0;
    NotifyChanged();
    Change.Raise();
}

void TextBox::SetSelStart(int v) {
    selStart_ = std::clamp(v, 0, static_cast<int>(text_.size()));
    selLength_ = 0;
    ++selStamp_;
    NotifyChanged();
}

void TextBox::SetSelLength(int v) {
    selLength_ = std::clamp(v, 0, static_cast<int>(text_.size()) - selStart_);
    ++selStamp_;
    NotifyChanged();
}

void TextBox::UserKeyPress(int16_t keyAscii) {
    KeyPress.Raise(keyAscii);
    if (keyAscii == 0 || locked_) return;
    std::string next = text_;
    size_t start = static_cast<size_t>(selStart_);
    size_t length = static_cast<size_t>(selLength_);
    if (keyAscii == 8) {
        if (length == 0 && start > 0) {
            --start;
            length = 1;
        }
        next.erase(start, length);
    } else if (keyAscii == 13) {
        if (!multiLine_) {
            if (auto* form = OwnerForm()) form->ClickDefaultButton();
            return;
        }
        next.replace(start, length, "\r\n");
        start += 2;
    } else if (keyAscii >= 32) {
        if (maxLength_ > 0 && static_cast<int>(next.size() - length) >= maxLength_) return;
        next.replace(start, length, 1, static_cast<char>(keyAscii));
        ++start;
    } else {
        return;
    }
    SetText(std::move(next));
    selStart_ = static_cast<int>(std::min(start, text_.size()));
    selLength_ = 0;
}

void TextBox::UserSetText(std::string v) {
    if (locked_) return;
    // The operator's edit may not grow the text past MaxLength; a longer text
    // the program wrote stays as it is.
    size_t allowed = std::max(static_cast<size_t>(maxLength_), text_.size());
    if (maxLength_ > 0 && v.size() > allowed) v.resize(allowed);
    SetText(std::move(v));
}

void CheckBox::SetCaption(std::string v) { Update(caption_, std::move(v)); }

void CheckBox::SetValue(int v) {
    if (v < 0 || v > 2) throw oa::ComError(380, Name(), "Invalid property value");
    if (v == value_) return;
    value_ = v;
    NotifyChanged();
    Click.Raise();
}

void CheckBox::UserClick() {
    if (Enabled()) SetValue(value_ == 1 ? 0 : 1);
}

void OptionButton::SetCaption(std::string v) { Update(caption_, std::move(v)); }

void OptionButton::SetValue(bool v) {
    if (v == value_) return;
    value_ = v;
    if (v && Parent()) {
        for (auto* c : Parent()->Controls()) {
            if (c != this && c->Kind() == ControlKind::OptionButton) {
                auto* other = static_cast<OptionButton*>(c);
                if (other->value_) {
                    other->value_ = false;
                    other->NotifyChanged();
                }
            }
        }
    }
    NotifyChanged();
    if (v) Click.Raise();
}

void CommandButton::SetCaption(std::string v) { Update(caption_, std::move(v)); }

void ListControl::AddItem(std::string text, int index) {
    if (index < 0 || index > ListCount()) index = ListCount();
    items_.insert(items_.begin() + index, Entry{std::move(text), 0});
    if (listIndex_ >= index) ++listIndex_;
    NotifyChanged();
}

void ListControl::RemoveItem(int index) {
    if (index < 0 || index >= ListCount()) throw oa::ComError(oa::kErrInvalidProcedureCall, Name(), "Invalid procedure call or argument");
    items_.erase(items_.begin() + index);
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    NotifyChanged();
}

void ListControl::Clear() {
    items_.clear();
    listIndex_ = -1;
    NotifyChanged();
}

const std::string& ListControl::List(int index) const {
    static const std::string empty;
    if (index < 0 || index >= ListCount()) return empty;
    return items_[static_cast<size_t>(index)].text;
}

void ListControl::SetList(int index, std::string text) {
    if (index < 0 || index >= ListCount()) throw oa::ComError(oa::kErrInvalidProcedureCall, Name(), "Invalid procedure call or argument");
    items_[static_cast<size_t>(index)].text = std::move(text);
    NotifyChanged();
}

long ListControl::ItemData(int index) const {
    if (index < 0 || index >= ListCount()) throw oa::ComError(oa::kErrInvalidProcedureCall, Name(), "Invalid procedure call or argument");
    return items_[static_cast<size_t>(index)].data;
}

void ListControl::SetItemData(int index, long value) {
    if (index < 0 || index >= ListCount()) throw oa::ComError(oa::kErrInvalidProcedureCall, Name(), "Invalid procedure call or argument");
    items_[static_cast<size_t>(index)].data = value;
}

void ListControl::SetListIndex(int index) {
    if (index < -1 || index >= ListCount()) throw oa::ComError(380, Name(), "Invalid property value");
    if (index == listIndex_) return;
    listIndex_ = index;
    ListIndexChanged();
    NotifyChanged();
    Click.Raise();
}

void ListControl::UserChoose(int index) {
    // A drop-down list reports every pick, the entry already chosen included.
    if (index == listIndex_ && index >= 0 && Kind() == ControlKind::ComboBox) {
        ListIndexChanged();
        NotifyChanged();
        Click.Raise();
        return;
    }
    SetListIndex(index);
}

void ComboBox::SetText(std::string v) {
    if (v == text_) return;
    text_ = std::move(v);
    NotifyChanged();
    if (style_ != DropdownList) Change.Raise();
}

void ComboBox::ListIndexChanged() { text_ = ListIndex() >= 0 ? List(ListIndex()) : std::string(); }

long Slider::Clamp(long v) const { return std::clamp(v, std::min(min_, max_), std::max(min_, max_)); }

void Slider::SetMin(long v) {
    min_ = v;
    value_ = Clamp(value_);
    NotifyChanged();
}

void Slider::SetMax(long v) {
    max_ = v;
    value_ = Clamp(value_);
    NotifyChanged();
}

void Slider::SetValue(long v) {
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    NotifyChanged();
}

void Slider::UserSetValue(long v) {
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    NotifyChanged();
    Scroll.Raise();
    Change.Raise();
}

void DTPicker::SetValue(double v) { Update(value_, v); }

int DTPicker::Year() const { return oa::ToCivil(oa::Date(value_)).year; }
int DTPicker::Month() const { return oa::ToCivil(oa::Date(value_)).month; }
int DTPicker::Day() const { return oa::ToCivil(oa::Date(value_)).day; }
void DTPicker::SetYear(int v) { SetPart(v, Month(), Day()); }
void DTPicker::SetMonth(int v) { SetPart(Year(), v, Day()); }
void DTPicker::SetDay(int v) { SetPart(Year(), Month(), v); }

void DTPicker::SetPart(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    bool valid = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                 day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (!valid) throw oa::ComError(380, Name(), "Invalid property value");
    msg::CivilTime c = oa::ToCivil(oa::Date(value_));
    c.year = year;
    c.month = month;
    c.day = day;
    SetValue(oa::FromCivil(c).Value());
}

void DTPicker::UserSetValue(double v) {
    if (v == value_) return;
    value_ = v;
    NotifyChanged();
    Change.Raise();
}

void ProgressBar::SetMin(double v) {
    min_ = v;
    NotifyChanged();
}

void ProgressBar::SetMax(double v) {
    max_ = v;
    NotifyChanged();
}

void ProgressBar::SetValue(double v) {
    if (v < min_ || v > max_) throw oa::ComError(380, Name(), "Invalid property value");
    if (v == value_) return;
    value_ = v;
    NotifyChanged();
}

void Frame::SetCaption(std::string v) { Update(caption_, std::move(v)); }

int TabStrip::AddTab(std::string caption, std::string key) {
    tabs_.push_back({std::move(caption), std::move(key)});
    // The first tab becomes current without a Click: nothing was current before.
    if (selected_ == 0) selected_ = 1;
    NotifyChanged();
    return TabCount();
}

const TabStrip::Tab& TabStrip::Tabs(int index) const {
    if (index < 1 || index > TabCount()) throw oa::ComError(35600, Name(), "Index out of bounds");
    return tabs_[static_cast<size_t>(index - 1)];
}

void TabStrip::SetTabCaption(int index, std::string caption) {
    Tabs(index);
    tabs_[static_cast<size_t>(index - 1)].caption = std::move(caption);
    NotifyChanged();
}

void TabStrip::SetSelectedItem(int index) {
    Tabs(index);
    if (index == selected_) return;
    int previous = selected_;
    selected_ = index;
    NotifyChanged();
    Click.Raise(previous);
}

void TabStrip::PlaceOnTab(Control& control, int index) {
    Tabs(index);
    for (auto& [c, tab] : placed_) {
        if (c == &control) {
            tab = index;
            NotifyChanged();
            return;
        }
    }
    placed_.emplace_back(&control, index);
    NotifyChanged();
}

int TabStrip::TabOf(const Control& control) const {
    for (auto& [c, tab] : placed_)
        if (c == &control) return tab;
    return 0;
}

bool TabStrip::OnCurrentTab(const Control& control) const {
    int tab = TabOf(control);
    return tab == 0 || tab == selected_;
}

}  // namespace forms
