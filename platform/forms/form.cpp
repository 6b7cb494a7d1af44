#include "platform/forms/form.h"

#include <algorithm>
#include <iostream>

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/forms/ui.h"

namespace forms {
namespace {

struct Registry {
    std::vector<std::pair<std::type_index, std::unique_ptr<Form>>> forms;
    std::function<void(Form&)> createdHook;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

Form::Form(std::string name) : name_(std::move(name)), caption_(name_) {
    menuBar_.SetChangedHook([this] { Notify(&FormObserver::FormChanged); });
}

Form::~Form() { Notify(&FormObserver::FormDestroyed); }

void Form::SetCaption(std::string v) {
    if (v == caption_) return;
    caption_ = std::move(v);
    Notify(&FormObserver::FormChanged);
}

void Form::Move(int left, int top, int width, int height) {
    bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Notify(&FormObserver::FormChanged);
    if (resized) Form_Resize();
}

void Form::SetClientSize(int scaleWidth, int scaleHeight) {
    Move(left_, top_, scaleWidth + 2 * kBorder, scaleHeight + kCaption + kBorder);
}

#define TK_FORM_SETTER(Name, Type, field)  \
    void Form::Set##Name(Type v) {         \
        if (v == field) return;            \
        field = std::move(v);              \
        Notify(&FormObserver::FormChanged); \
    }
TK_FORM_SETTER(Border, BorderStyle, border_)
TK_FORM_SETTER(ControlBox, bool, controlBox_)
TK_FORM_SETTER(MinButton, bool, minButton_)
TK_FORM_SETTER(MaxButton, bool, maxButton_)
TK_FORM_SETTER(ShowInTaskbar, bool, showInTaskbar_)
TK_FORM_SETTER(Icon, PicturePtr, icon_)
#undef TK_FORM_SETTER

void Form::SetState(WindowState s) {
    if (s == windowState_) return;
    windowState_ = s;
    Notify(&FormObserver::FormChanged);
    Form_Resize();
}

void Form::Show(bool modal, Form* owner) {
    owner_ = owner;
    if (!placed_) {
        placed_ = true;
        PlaceAtStartUp();
    }
    if (!visible_) {
        visible_ = true;
        modal_ = modal;
        Notify(&FormObserver::FormShown);
        Form_Activate();
    }
    if (!modal) return;
    modal_ = true;
    // The window may be unloaded (destroyed) while the nested loop runs, so the
    // loop watches the registry, not this object.
    Form* self = this;
    RunNestedLoop([self] {
        auto all = Forms::All();
        bool alive = std::find(all.begin(), all.end(), self) != all.end();
        return !alive || !self->visible_;
    });
}

void Form::Hide() {
    if (!visible_) return;
    visible_ = false;
    modal_ = false;
    Notify(&FormObserver::FormHidden);
}

void Form::PlaceAtStartUp() {
    int areaLeft = 0, areaTop = 0, areaWidth = Screen().Width(), areaHeight = Screen().Height();
    if (startUp_ == StartUpPosition::CenterOwner && owner_) {
        areaLeft = owner_->Left();
        areaTop = owner_->Top();
        areaWidth = owner_->Width();
        areaHeight = owner_->Height();
    } else if (startUp_ != StartUpPosition::CenterScreen && startUp_ != StartUpPosition::CenterOwner) {
        return;
    }
    Move(areaLeft + (areaWidth - width_) / 2, areaTop + (areaHeight - height_) / 2, width_, height_);
}

void Form::SetVisible(bool v) {
    if (v)
        Show();
    else
        Hide();
}

void Form::SetForeground() { Notify(&FormObserver::FormRaised); }

void Form::PopupMenu(Menu& menu) {
    if (Menu* chosen = GetUiService().PopupMenu(*this, menu)) chosen->UserClick();
}

namespace {

CommandButton* FindButton(const Container& container, bool (CommandButton::*flag)() const) {
    for (auto* c : container.Controls()) {
        if (c->Kind() == ControlKind::CommandButton) {
            auto* button = static_cast<CommandButton*>(c);
            if ((button->*flag)() && button->Enabled()) return button;
        }
        if (auto* inner = dynamic_cast<const Container*>(c))
            if (auto* found = FindButton(*inner, flag)) return found;
    }
    return nullptr;
}

}  // namespace

CommandButton* Form::DefaultButton() const { return FindButton(*this, &CommandButton::Default); }

CommandButton* Form::CancelButton() const { return FindButton(*this, &CommandButton::Cancel); }

void Form::ClickDefaultButton() {
    if (auto* button = DefaultButton()) button->UserClick();
}

void Form::UserPressEnter() {
    if (active_ && active_->Kind() == ControlKind::TextBox) {
        static_cast<TextBox*>(active_)->UserKeyPress(13);
    } else if (active_ && active_->Kind() == ControlKind::CommandButton) {
        static_cast<CommandButton*>(active_)->UserClick();
    } else {
        ClickDefaultButton();
    }
}

void Form::UserPressEscape() {
    if (auto* button = CancelButton())
        button->UserClick();
    else if (active_ && active_->Kind() == ControlKind::TextBox)
        static_cast<TextBox*>(active_)->UserKeyPress(27);
}

void Form::TellControlAdded(Control& control) {
    for (auto* o : std::vector<FormObserver*>(observers_)) o->ControlAdded(*this, control);
}

void Form::TellUnwatchedChange(Control& control) {
    for (auto* o : std::vector<FormObserver*>(observers_)) o->ControlUnwatchedChange(*this, control);
}

void Form::RemoveObserver(FormObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Form::Notify(void (FormObserver::*what)(Form&)) {
    for (auto* o : std::vector<FormObserver*>(observers_)) (o->*what)(*this);
}

Form* Forms::Find(std::type_index key) {
    for (auto& [k, f] : TheRegistry().forms)
        if (k == key) return f.get();
    return nullptr;
}

void Forms::Adopt(std::type_index key, std::unique_ptr<Form> form) {
    Form& ref = *form;
    TheRegistry().forms.emplace_back(key, std::move(form));
    if (TheRegistry().createdHook) TheRegistry().createdHook(ref);
    ref.Form_Load();
}

bool Forms::UnloadForm(Form& form, int unloadMode) {
    int cancel = 0;
    form.Form_QueryUnload(cancel, unloadMode);
    if (cancel) return false;
    form.Form_Unload(cancel);
    if (cancel) return false;
    form.Hide();
    auto& list = TheRegistry().forms;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.second.get() == &form; });
    if (it != list.end()) {
        // Detach first so a handler run by the destructor sees the window gone.
        auto owned = std::move(it->second);
        list.erase(it);
    }
    return true;
}

std::vector<Form*> Forms::All() {
    std::vector<Form*> out;
    for (auto& [k, f] : TheRegistry().forms) out.push_back(f.get());
    return out;
}

void Forms::UnloadAll() {
    auto all = All();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto now = All();
        if (std::find(now.begin(), now.end(), *it) != now.end()) UnloadForm(**it, vbAppWindows);
    }
}

void Forms::SetCreatedHook(std::function<void(Form&)> hook) { TheRegistry().createdHook = std::move(hook); }

}  // namespace forms
