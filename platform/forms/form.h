// A window of the program. Each window class derives from Form, holds its
// controls as members under their own names, and exists at most once: any
// touch of it through Forms::Get creates it hidden and runs its Load;
// Forms::Exists creates nothing; Unload destroys it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/forms/bars.h"
#include "platform/forms/control.h"
#include "platform/forms/drawing.h"

namespace forms {

enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3, FixedToolWindow = 4, SizableToolWindow = 5 };
enum UnloadMode { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3 };
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };
// Where a window goes when first shown.
enum class StartUpPosition { Manual = 0, CenterOwner = 1, CenterScreen = 2, WindowsDefault = 3 };

class CommandButton;
class Form;

// Observer of a form's life, for the view.
class FormObserver {
public:
    virtual ~FormObserver() = default;
    virtual void FormShown(Form& form) = 0;
    virtual void FormHidden(Form& form) = 0;
    virtual void FormChanged(Form& form) = 0;
    virtual void FormDestroyed(Form& form) = 0;
    // The window is brought to the foreground.
    virtual void FormRaised(Form& form) {}
    // A control was created on the window (or one of its containers) after the
    // window itself. It is told from the control's base constructor: the
    // control is complete only once the statement that created it has ended.
    virtual void ControlAdded(Form& form, Control& control) {}
    // A control no view watches yet changed one of its properties: it is built
    // (its own constructor has at least begun its body), so a view can make its
    // widget now.
    virtual void ControlUnwatchedChange(Form& form, Control& control) {}
};

class Form : public Container {
public:
    explicit Form(std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& Name() const { return name_; }
    Form* ContainerForm() override { return this; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string v);
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The inner size, without border and caption (twips).
    int ScaleWidth() const { return width_ - 2 * kBorder; }
    int ScaleHeight() const { return height_ - kCaption - kBorder; }
    void Move(int left, int top, int width, int height);
    void SetLeft(int v) { Move(v, top_, width_, height_); }
    void SetTop(int v) { Move(left_, v, width_, height_); }
    void SetWidth(int v) { Move(left_, top_, v, height_); }
    void SetHeight(int v) { Move(left_, top_, width_, v); }
    // Sets the size from the inner (client) size, in twips.
    void SetClientSize(int scaleWidth, int scaleHeight);
    BorderStyle Border() const { return border_; }
    void SetBorder(BorderStyle b);
    bool ControlBox() const { return controlBox_; }
    void SetControlBox(bool v);
    bool MinButton() const { return minButton_; }
    void SetMinButton(bool v);
    bool MaxButton() const { return maxButton_; }
    void SetMaxButton(bool v);
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void SetShowInTaskbar(bool v);
    const PicturePtr& Icon() const { return icon_; }
    void SetIcon(PicturePtr icon);
    StartUpPosition StartUp() const { return startUp_; }
    void SetStartUp(StartUpPosition p) { startUp_ = p; }
    WindowState State() const { return windowState_; }
    void SetState(WindowState s);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }

    bool Visible() const { return visible_; }
    bool IsModal() const { return modal_; }
    Form* Owner() const { return owner_; }
    // Shows the window. A modal show runs a nested loop (timers and events go
    // on) until the window is hidden or unloaded. The first showing places the
    // window centred on its owner or the screen when StartUp asks for it.
    void Show(bool modal = false, Form* owner = nullptr);
    void Hide();
    // Visible = true shows the window modeless; false hides it.
    void SetVisible(bool v);
    // Brings the window to the foreground.
    void SetForeground();

    // Menus of the window's menu bar, and the synchronous popup menu: the chosen
    // entry's Click has run when PopupMenu returns.
    Menu& MenuBar() { return menuBar_; }
    void PopupMenu(Menu& menu);

    Control* ActiveControl() const { return active_; }

    // The window's enabled Default and Cancel command buttons (the first found,
    // in its containers too), nullptr when none.
    CommandButton* DefaultButton() const;
    CommandButton* CancelButton() const;
    // Clicks the Default button, when there is one.
    void ClickDefaultButton();
    // The operator presses Enter on the window. The focused control sees it
    // first: a text box runs KeyPress, and a multi-line box takes the key as a
    // line break while a handler that sets KeyAscii to 0 swallows it; a focused
    // command button is clicked. Otherwise the Default button is clicked.
    void UserPressEnter();
    // The operator presses Escape: the Cancel button is clicked; without one a
    // focused text box sees the key (27) in its KeyPress, and types nothing.
    void UserPressEscape();

    // Lifecycle handlers, overridden by each window.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(int& cancel, int unloadMode) {}
    virtual void Form_Unload(int& cancel) {}

    void AddObserver(FormObserver* o) { observers_.push_back(o); }
    void RemoveObserver(FormObserver* o);

    static constexpr int kBorder = 60;
    static constexpr int kCaption = 360;

private:
    friend class Control;
    friend class Forms;
    void SetActive(Control* c) { active_ = c; }
    void TellControlAdded(Control& control);
    void TellUnwatchedChange(Control& control);
    void Notify(void (FormObserver::*what)(Form&));
    void PlaceAtStartUp();

    std::string name_;
    std::string caption_;
    int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    BorderStyle border_ = BorderStyle::Sizable;
    WindowState windowState_ = WindowState::Normal;
    bool showInTaskbar_ = true;
    bool controlBox_ = true, minButton_ = true, maxButton_ = true;
    bool placed_ = false;
    StartUpPosition startUp_ = StartUpPosition::Manual;
    PicturePtr icon_;
    bool enabled_ = true;
    bool visible_ = false;
    bool modal_ = false;
    Form* owner_ = nullptr;
    Control* active_ = nullptr;
    Menu menuBar_{"MenuBar"};
    std::vector<FormObserver*> observers_;
};

// The windows of the program, one of each class at most.
class Forms {
public:
    // The window of class F, created (hidden, Load run) when it does not exist.
    template <class F>
    static F& Get() {
        auto key = std::type_index(typeid(F));
        if (auto* f = Find(key)) return static_cast<F&>(*f);
        auto form = std::make_unique<F>();
        F& ref = *form;
        Adopt(key, std::move(form));
        return ref;
    }
    template <class F>
    static bool Exists() {
        return Find(std::type_index(typeid(F))) != nullptr;
    }
    // Runs QueryUnload and Unload (either may cancel) and destroys the window.
    // Returns false when cancelled.
    template <class F>
    static bool Unload(int unloadMode = vbFormCode) {
        auto* f = Find(std::type_index(typeid(F)));
        return f ? UnloadForm(*f, unloadMode) : true;
    }
    static bool UnloadForm(Form& form, int unloadMode = vbFormCode);
    // Every window that exists, in creation order.
    static std::vector<Form*> All();
    // Unloads every window (program end).
    static void UnloadAll();

    // Called for each window created, so a view can attach to it.
    static void SetCreatedHook(std::function<void(Form&)> hook);

private:
    static Form* Find(std::type_index key);
    static void Adopt(std::type_index key, std::unique_ptr<Form> form);
};

}  // namespace forms
