// The simple controls. Each rule of when an event runs is held here, so the
// view and the tests drive the same behaviour:
// - TextBox: Change on every change of Text, by code or operator.
// - CheckBox: Click on every change of Value, by code or operator.
// - OptionButton: Click when it becomes selected; its group stays exclusive.
// - ComboBox/ListBox: Click when the operator chooses an entry (in a combo box
//   the one already chosen too) or code sets ListIndex to another entry; never
//   when Text is written.
// - Slider: Scroll and Change only for the operator; Value written by code is silent.
// - DTPicker: Change only for the operator; Value written by code is silent.
// Methods named User... are the operator's actions (called by the view or a test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

class Label : public Control {
public:
    Label(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::Label) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string v);
    bool BackStyleOpaque() const { return opaque_; }
    void SetBackStyleOpaque(bool v) { Update(opaque_, v); }
    Event<> Click;
    void UserClick() { Click.Raise(); }

private:
    std::string caption_;
    bool opaque_ = true;
};

class TextBox : public Control {
public:
    TextBox(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::TextBox) {}
    const std::string& Text() const { return text_; }
    void SetText(std::string v);
    // The most characters the operator may type (0: no limit); text written by
    // the program is never cut to it.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v) { Update(maxLength_, v); }
    bool Locked() const { return locked_; }
    void SetLocked(bool v) { Update(locked_, v); }
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool v) { Update(multiLine_, v); }
    enum ScrollBarsStyle { vbSBNone = 0, vbHorizontal = 1, vbVertical = 2, vbBoth = 3 };
    // The scroll bars of a multi-line box; one without a horizontal bar wraps its lines.
    ScrollBarsStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(ScrollBarsStyle v) { Update(scrollBars_, v); }
    // The caret (and selection) as byte offsets into Text. Code that places it
    // moves the view's caret there and scrolls it into sight (the caret at the
    // end shows the last line).
    int SelStart() const { return selStart_; }
    void SetSelStart(int v);
    int SelLength() const { return selLength_; }
    void SetSelLength(int v);
    // Grows whenever code places the caret, so a view knows to move its own.
    long SelectionStamp() const { return selStamp_; }

    Event<> Change;
    Event<int16_t&> KeyPress;  // KeyAscii, by reference: a handler may set it to 0

    // The operator presses a key: KeyPress runs first; a key left non-zero is
    // typed (backspace 8 deletes; Enter 13 adds a line break when multi-line,
    // and in a single-line box clicks the window's Default button).
    void UserKeyPress(int16_t keyAscii);
    // The operator replaces the whole text (paste, or the view's editor).
    void UserSetText(std::string v);

private:
    std::string text_;
    int maxLength_ = 0;
    bool locked_ = false;
    bool multiLine_ = false;
    ScrollBarsStyle scrollBars_ = vbSBNone;
    int selStart_ = 0;
    int selLength_ = 0;
    long selStamp_ = 0;
};

class CheckBox : public Control {
public:
    CheckBox(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::CheckBox) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string v);
    int Value() const { return value_; }   // 0 unchecked, 1 checked, 2 dimmed
    void SetValue(int v);
    Event<> Click;
    // The operator clicks: a checked box becomes unchecked, any other checked.
    void UserClick();

private:
    std::string caption_;
    int value_ = 0;
};

class OptionButton : public Control {
public:
    OptionButton(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::OptionButton) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string v);
    bool Value() const { return value_; }
    // Selecting clears the other option buttons of the same container.
    void SetValue(bool v);
    Event<> Click;
    void UserClick() { SetValue(true); }

private:
    std::string caption_;
    bool value_ = false;
};

class CommandButton : public Control {
public:
    CommandButton(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::CommandButton) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string v);
    bool Default() const { return default_; }
    void SetDefault(bool v) { Update(default_, v); }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    Event<> Click;
    void UserClick() {
        if (Enabled()) Click.Raise();
    }

private:
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
};

// The list shared by ComboBox and ListBox.
class ListControl : public Control {
public:
    using Control::Control;
    void AddItem(std::string text, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return static_cast<int>(items_.size()); }
    const std::string& List(int index) const;
    void SetList(int index, std::string text);
    long ItemData(int index) const;
    void SetItemData(int index, long value);
    int ListIndex() const { return listIndex_; }
    // Code choosing another entry raises Click, as the operator's choice does.
    void SetListIndex(int index);
    Event<> Click;
    // The operator chooses an entry. A combo box raises Click for every pick,
    // the entry already chosen included (its text becomes the entry's again).
    void UserChoose(int index);

protected:
    virtual void ListIndexChanged() {}

private:
    struct Entry {
        std::string text;
        long data = 0;
    };
    std::vector<Entry> items_;
    int listIndex_ = -1;
};

class ComboBox : public ListControl {
public:
    enum Style { DropdownCombo = 0, SimpleCombo = 1, DropdownList = 2 };
    ComboBox(Container* parent, std::string name) : ListControl(parent, std::move(name), ControlKind::ComboBox) {}
    Style ComboStyle() const { return style_; }
    void SetComboStyle(Style s) { Update(style_, s); }
    // The edit text. Writing it never raises Click; an editable combo raises Change.
    const std::string& Text() const { return text_; }
    void SetText(std::string v);
    Event<> Change;
    void UserSetText(std::string v) { SetText(std::move(v)); }

protected:
    void ListIndexChanged() override;

private:
    Style style_ = DropdownCombo;
    std::string text_;
};

class ListBox : public ListControl {
public:
    ListBox(Container* parent, std::string name) : ListControl(parent, std::move(name), ControlKind::ListBox) {}
    const std::string Text() const { return ListIndex() >= 0 ? List(ListIndex()) : std::string(); }
};

class Slider : public Control {
public:
    Slider(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::Slider) {}
    long Min() const { return min_; }
    long Max() const { return max_; }
    void SetMin(long v);
    void SetMax(long v);
    long Value() const { return value_; }
    // Silent: only the operator's moves raise Scroll and Change.
    void SetValue(long v);
    long SmallChange() const { return smallChange_; }
    void SetSmallChange(long v) { Update(smallChange_, v); }
    long LargeChange() const { return largeChange_; }
    void SetLargeChange(long v) { Update(largeChange_, v); }
    long TickFrequency() const { return tickFrequency_; }
    void SetTickFrequency(long v) { Update(tickFrequency_, v); }
    Event<> Scroll;
    Event<> Change;
    void UserSetValue(long v);

private:
    long Clamp(long v) const;
    long min_ = 0, max_ = 10, value_ = 0;
    long smallChange_ = 1, largeChange_ = 5, tickFrequency_ = 1;
};

class DTPicker : public Control {
public:
    enum Format { LongDate = 0, ShortDate = 1, Time = 2, Custom = 3 };
    DTPicker(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::DTPicker) {}
    double Value() const { return value_; }  // an OLE Automation date
    // Silent: only the operator's changes raise Change.
    void SetValue(double v);
    // The parts of the date, each written silently as Value is; a day the month
    // does not have raises "Invalid property value" (set the day low first).
    int Year() const;
    int Month() const;
    int Day() const;
    void SetYear(int v);
    void SetMonth(int v);
    void SetDay(int v);
    Format DateFormat() const { return format_; }
    void SetDateFormat(Format f) { Update(format_, f); }
    // A custom format in the picker's own letters: d dd ddd dddd, M MM MMM MMMM,
    // yy yyyy, h hh (12-hour), H HH (24-hour), m mm, s ss, t tt (AM/PM), 'text'.
    const std::string& CustomFormat() const { return customFormat_; }
    void SetCustomFormat(std::string v) { Update(customFormat_, std::move(v)); }
    Event<> Change;
    void UserSetValue(double v);

private:
    void SetPart(int year, int month, int day);
    double value_ = 0;
    Format format_ = ShortDate;
    std::string customFormat_;
};

class ProgressBar : public Control {
public:
    ProgressBar(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::ProgressBar) {}
    double Min() const { return min_; }
    double Max() const { return max_; }
    double Value() const { return value_; }
    void SetMin(double v);
    void SetMax(double v);
    // Values outside Min..Max are refused with an error, as the platform does.
    void SetValue(double v);

private:
    double min_ = 0, max_ = 100, value_ = 0;
};

class Frame : public Control, public Container {
public:
    Frame(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::Frame) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string v);
    // 1 draws the frame's border with its caption in it; 0 neither.
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int v) { Update(borderStyle_, v); }
    Form* ContainerForm() override { return OwnerForm(); }

private:
    std::string caption_;
    int borderStyle_ = 1;
};

// The tabbed container: tabs counted from 1, and controls placed on a tab show
// only while it is the current one. Click runs whenever the current tab
// changes, by the operator or by code.
class TabStrip : public Control, public Container {
public:
    struct Tab {
        std::string caption;
        std::string key;
    };
    TabStrip(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::TabStrip) {}
    Form* ContainerForm() override { return OwnerForm(); }

    int AddTab(std::string caption, std::string key = {});
    int TabCount() const { return static_cast<int>(tabs_.size()); }
    const Tab& Tabs(int index) const;  // 1-based
    void SetTabCaption(int index, std::string caption);
    // The current tab (0 when there are none).
    int SelectedItem() const { return selected_; }
    void SetSelectedItem(int index);
    // Places a control of this container on a tab.
    void PlaceOnTab(Control& control, int index);
    int TabOf(const Control& control) const;
    // Whether a control of this container shows: on the current tab, or on none.
    bool OnCurrentTab(const Control& control) const;

    Event<int> Click;  // PreviousTab
    void UserClickTab(int index) { SetSelectedItem(index); }

private:
    std::vector<Tab> tabs_;
    std::vector<std::pair<const Control*, int>> placed_;
    int selected_ = 0;
};

}  // namespace forms
