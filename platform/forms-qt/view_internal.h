// The view's own parts: one FormView per window, one ControlView per control.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/forms/control.h"
#include "platform/forms/form.h"

class QMenu;
class QMenuBar;
class QSystemTrayIcon;
class QTabBar;
class QTreeWidget;

namespace forms_qt {

class FormView;
class ListViewRows;

// Runs a function for the events of the objects it filters.
class EventFilter : public QObject {
public:
    using Handler = std::function<bool(QObject*, QEvent*)>;
    EventFilter(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler)) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return handler_(watched, event); }

private:
    Handler handler_;
};

class ControlView final : public forms::ControlObserver {
public:
    ControlView(FormView& form, forms::Control& control, QWidget* parent);
    ~ControlView() override;
    void StateChanged() override { Sync(); }
    void ControlDestroyed() override;
    // Stops following the control: nothing it does reaches the widget any more.
    void Detach();

    forms::Control* Control() const { return control_; }
    QWidget* Widget() const { return widget_; }
    // Where the control's own controls go (frames, tabs, picture boxes).
    QWidget* ChildArea() const { return widget_; }
    void Sync();

private:
    void Build(QWidget* parent);
    void SyncPlace();
    void SyncLook();
    void SyncKind();
    void WatchFocus();
    // Makes the widget afresh when the control now wants another kind (a text
    // box made multi-line, a combo box made editable or not).
    void RebuildIfKindChanged();
    // Lets the operator rename the list view's current row in place.
    void EditLabel(QTreeWidget& tree);
    // Opens the editor over a row's text; the edit ends through the model.
    void OpenLabelEditor(QTreeWidget& tree, int row);
    // Runs an operator's action on the model (the control's `event` handler
    // runs), then mirrors the result.
    void Act(const char* event, const std::function<void()>& action);

    FormView& form_;
    forms::Control* control_;
    QPointer<QWidget> widget_;
    QTabBar* tabBar_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> tray_;
    // A list view's rows, followed one by one.
    std::unique_ptr<ListViewRows> rows_;
    bool syncing_ = false;
    long zStamp_ = 0;
    long selStamp_ = 0;
    // The font and colours the widget took last, so a change of anything
    // else (a caption, five times a second for the scrolling notice) sets no
    // font or palette again.
    struct Look {
        forms::StdFont font;
        forms::Color fore;
        forms::Color back;
        bool operator==(const Look&) const = default;
    };
    std::optional<Look> look_;
    long editStamp_ = 0;
};

class FormWindow;

// Every window's view stops following its window, and windows made from now on
// get none: the program goes on (to its end) without the toolkit.
void DetachAllViews();

class FormView final : public forms::FormObserver {
public:
    explicit FormView(forms::Form& form);
    ~FormView() override;

    void FormShown(forms::Form& form) override;
    void FormHidden(forms::Form& form) override;
    void FormChanged(forms::Form& form) override;
    void FormDestroyed(forms::Form& form) override;
    void FormRaised(forms::Form& form) override;
    // A control made after the window gets its widget at its first property
    // write, at the next turn of the loop, or when asked for, whichever comes
    // first (never from its base constructor, before its own state exists).
    void ControlAdded(forms::Form& form, forms::Control& control) override;
    void ControlUnwatchedChange(forms::Form& form, forms::Control& control) override;
    // Makes widgets for controls that have none yet.
    void AddNewControls();
    // A control is gone: its widget is forgotten (another control may take its address).
    void Forget(const forms::Control& control);

    forms::Form* Form() const { return form_; }
    QWidget* Window() const;
    QWidget* Client() const { return client_; }
    ControlView* ViewOf(const forms::Control& control) const;
    // Mirrors the visibility of every control of a container (a tab change).
    void SyncChildren(const forms::Container& container);
    // The operator resized or moved the window.
    void WindowResized();
    void WindowMoved();
    void WindowStateChanged();
    void WindowClosing();
    // The operator chose a menu entry: its Click runs.
    void ChooseMenu(forms::Menu& entry);
    // Moves the focus back to the model's active control (a refused Validate).
    void RestoreFocus();
    // Stops following the window and its controls (the display is gone).
    void Detach();

private:
    void AddControls(forms::Container& container, QWidget* parent);
    void SyncWindow();
    void SyncMenuBar();

    forms::Form* form_;
    QPointer<FormWindow> window_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* client_ = nullptr;
    std::vector<std::unique_ptr<ControlView>> controls_;
    std::map<const forms::Control*, ControlView*> byControl_;
    int menuCount_ = -1;
    bool syncing_ = false;
    bool adding_ = false;
    bool shownOnce_ = false;
    // Calls queued to the toolkit's loop end with the view.
    QObject anchor_;
};

// The view attached to a form, nullptr when none.
FormView* ViewOfForm(const forms::Form& form);
// Attaches the view to a form (the forms' created hook).
void AttachView(forms::Form& form);
// Fills a Qt menu from a model menu; the chosen entry's action reports it.
void FillMenu(QMenu& qmenu, forms::Menu& menu, const std::function<void(forms::Menu&)>& chosen);

}  // namespace forms_qt
