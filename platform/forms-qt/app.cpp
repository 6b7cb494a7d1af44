// The toolkit's side of the program: the application object, the message
// loop inside Qt's, message boxes, common dialogs, popup menus and text measures.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QThread>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/forms-qt/convert.h"
#include "platform/forms-qt/view.h"
#include "platform/forms-qt/view_internal.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/bars.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/form.h"
#include "platform/forms/screen.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"

namespace forms_qt {
namespace {

// Drives the thread's message loop from Qt's: its wake-up fd through a socket
// notifier, its next timer through one single-shot QTimer.
class QtLoopHost final : public msg::LoopHost {
public:
    QtLoopHost() : notifier_(msg::LoopFd(), QSocketNotifier::Read) {
        timer_.setSingleShot(true);
        // A coarse timer may wake up to 5% of its wait late: a timer placed
        // just after a second would then fire tens of milliseconds after it.
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { Dispatch(); });
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Dispatch(); });
        // Handlers may start timers inside any of Qt's loops (a dialog's
        // included): the deadline is taken afresh whenever Qt is about to wait.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &timer_,
                         [this] { Rearm(); });
        Rearm();
    }
    void ProcessPending() override {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        Rearm();
    }
    void WaitForEvents() override {
        Rearm();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Rearm();
    }

private:
    void Dispatch() {
        msg::DispatchPending();
        Rearm();
    }
    void Rearm() {
        int ms = msg::NextTimeoutMs();
        if (ms < 0) {
            timer_.stop();
            return;
        }
        // Restarting with the same deadline would only push it back.
        auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        if (timer_.isActive() && due >= armedFor_ - std::chrono::milliseconds(1) && due <= armedFor_ + std::chrono::milliseconds(1)) return;
        armedFor_ = due;
        timer_.start(ms);
    }
    QSocketNotifier notifier_;
    QTimer timer_;
    std::chrono::steady_clock::time_point armedFor_;
};

class QtTextMetrics final : public forms::TextMetrics {
public:
    double TextWidthPx(const forms::StdFont& font, std::string_view line) override {
        return QFontMetricsF(ToQFont(font)).horizontalAdvance(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    }
    double LineHeightPx(const forms::StdFont& font) override { return QFontMetricsF(ToQFont(font)).height(); }
};

QWidget* ActiveOwner() { return QApplication::activeWindow(); }

// "Sound files|*.mp3;*.wav|All files|*.*" as Qt's name filters.
QStringList NameFilters(const std::string& filter) {
    QStringList parts = Q(filter).split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters;
}

// A message box's title, text and the icon its style names.
void Dress(QMessageBox& box, const std::string& prompt, int style, const std::string& title) {
    box.setWindowTitle(Q(title));
    box.setText(Q(prompt));
    switch (style & 0x70) {
        case forms::vbCritical: box.setIcon(QMessageBox::Critical); break;
        case forms::vbQuestion: box.setIcon(QMessageBox::Question); break;
        case forms::vbExclamation: box.setIcon(QMessageBox::Warning); break;
        case forms::vbInformation: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
}

class QtUi final : public forms::UiService {
public:
    int MsgBox(const std::string& prompt, int style, const std::string& title) override {
        QMessageBox box(ActiveOwner());
        Dress(box, prompt, style, title);
        static const std::vector<std::pair<QMessageBox::StandardButton, int>> kButtons[] = {
            {{QMessageBox::Ok, forms::vbOK}},
            {{QMessageBox::Ok, forms::vbOK}, {QMessageBox::Cancel, forms::vbCancel}},
            {{QMessageBox::Abort, forms::vbAbort}, {QMessageBox::Retry, forms::vbRetry}, {QMessageBox::Ignore, forms::vbIgnore}},
            {{QMessageBox::Yes, forms::vbYes}, {QMessageBox::No, forms::vbNo}, {QMessageBox::Cancel, forms::vbCancel}},
            {{QMessageBox::Yes, forms::vbYes}, {QMessageBox::No, forms::vbNo}},
            {{QMessageBox::Retry, forms::vbRetry}, {QMessageBox::Cancel, forms::vbCancel}},
        };
        int set = style & 7;
        const auto& buttons = kButtons[set > 5 ? 0 : set];
        for (auto [button, result] : buttons) box.addButton(button);
        int preferred = forms::DefaultMsgBoxResult(style);
        for (auto [button, result] : buttons) {
            if (result == preferred) box.setDefaultButton(button);
            // The close box answers as Cancel where there is one, else as the only button.
            if (result == forms::vbCancel || buttons.size() == 1) box.setEscapeButton(button);
        }
        // A close of the program ends the box with the answer that goes no further.
        forms::ModalScope scope([&box] { box.done(0); });
        if (!scope.EndedByClose()) box.exec();
        if (scope.EndedByClose()) return forms::CloseMsgBoxResult(style);
        auto clicked = box.standardButton(box.clickedButton());
        for (auto [button, result] : buttons)
            if (button == clicked) return result;
        return buttons.size() == 1 ? buttons[0].second : forms::vbCancel;
    }

    void ShowModelessMessage(const std::string& prompt, int style, const std::string& title, forms::Form* owner) override {
        // Owned by its window, it stacks above it (and goes with it).
        auto* box = new QMessageBox(owner ? WindowOf(*owner) : nullptr);
        Dress(*box, prompt, style, title);
        box->addButton(QMessageBox::Ok);
        box->setModal(false);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }

    std::vector<std::string> GetOpenFileName(const forms::OpenFileRequest& request) override {
        QFileDialog dialog(ActiveOwner(), Q(request.title), Q(request.initialDir));
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        QStringList filters = NameFilters(request.filter);
        // The list shows each filter's name as the program wrote it; the
        // patterns added for Qt stay out of sight.
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            dialog.selectNameFilter(filters[std::clamp(request.filterIndex, 1, static_cast<int>(filters.size())) - 1]);
        }
        if (!request.defaultExt.empty()) dialog.setDefaultSuffix(Q(request.defaultExt));
        if (!request.okText.empty()) dialog.setLabelText(QFileDialog::Accept, Q(request.okText));
        if (!request.cancelText.empty()) dialog.setLabelText(QFileDialog::Reject, Q(request.cancelText));
        if (request.selectionChanged)
            QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog,
                             [&request](const QString& path) { request.selectionChanged(S(path)); });
        // The panel is lent to the dialog while it is open, beside the file list.
        QWidget* panel = request.panel ? WidgetOf(*request.panel) : nullptr;
        QWidget* home = panel ? panel->parentWidget() : nullptr;
        QRect place = panel ? panel->geometry() : QRect();
        QSize least = panel ? panel->minimumSize() : QSize();
        if (panel) {
            // Its buttons stand where the program put them: the dialog's layout
            // gives the panel at least the size it was drawn for.
            panel->setMinimumSize(place.size());
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
                grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);
            } else {
                panel->setParent(&dialog);
            }
            panel->show();
        }
        int result = QDialog::Rejected;
        {
            forms::ModalScope scope([&dialog] { dialog.reject(); });
            if (!scope.EndedByClose()) result = dialog.exec();
            if (scope.EndedByClose()) result = QDialog::Rejected;
        }
        if (panel) {
            if (dialog.layout()) dialog.layout()->removeWidget(panel);
            panel->setMinimumSize(least);
            panel->setParent(home);
            panel->setGeometry(place);
            panel->setVisible(request.panel->Visible());
        }
        if (result != QDialog::Accepted) return {};
        std::vector<std::string> chosen;
        for (const auto& f : dialog.selectedFiles()) chosen.push_back(S(f));
        return chosen;
    }

    std::string BrowseForFolder(const std::string& title) override {
        QFileDialog dialog(ActiveOwner(), Q(title));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        forms::ModalScope scope([&dialog] { dialog.reject(); });
        if (scope.EndedByClose() || dialog.exec() != QDialog::Accepted || scope.EndedByClose()) return {};
        return dialog.selectedFiles().isEmpty() ? std::string() : S(dialog.selectedFiles().front());
    }

    forms::Menu* PopupMenu(forms::Form&, forms::Menu& menu) override {
        QMenu qmenu;
        forms::Menu* chosen = nullptr;
        FillMenu(qmenu, menu, [&chosen](forms::Menu& entry) { chosen = &entry; });
        forms::ModalScope scope([&qmenu] { qmenu.close(); });
        if (!scope.EndedByClose()) qmenu.exec(QCursor::pos());
        return scope.EndedByClose() ? nullptr : chosen;
    }

    bool HasNotificationArea() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
};

// The desktop's clipboard.
class QtClipboard final : public forms::ClipboardStore {
public:
    void SetText(const std::string& text) override { QGuiApplication::clipboard()->setText(Q(text)); }
    std::string GetText() override { return S(QGuiApplication::clipboard()->text()); }
    void Clear() override { QGuiApplication::clipboard()->clear(); }
};

// The application and the loop host live until the process ends: they are
// never destroyed, so no window or timer outlives them during exit.
struct Installed {
    QApplication* app = nullptr;
    QtLoopHost* host = nullptr;
};

Installed& TheView() {
    static Installed installed;
    return installed;
}

int PointerShape(int pointer) {
    switch (pointer) {
        case forms::vbHourglass: return Qt::WaitCursor;
        case forms::vbCrosshair: return Qt::CrossCursor;
        case forms::vbIbeam: return Qt::IBeamCursor;
        default: return Qt::ArrowCursor;
    }
}

// The desktop's colours become the system colours.
void TakeSystemColors() {
    QPalette p = QApplication::palette();
    forms::SetSysColor(forms::COLOR_WINDOW, FromQColor(p.color(QPalette::Base)));
    forms::SetSysColor(forms::COLOR_WINDOWTEXT, FromQColor(p.color(QPalette::Text)));
    forms::SetSysColor(forms::COLOR_BTNFACE, FromQColor(p.color(QPalette::Button)));
    forms::SetSysColor(forms::COLOR_BTNTEXT, FromQColor(p.color(QPalette::ButtonText)));
    forms::SetSysColor(forms::COLOR_HIGHLIGHT, FromQColor(p.color(QPalette::Highlight)));
    forms::SetSysColor(forms::COLOR_HIGHLIGHTTEXT, FromQColor(p.color(QPalette::HighlightedText)));
}

// Every line the toolkit writes goes to stderr after the program's name, as
// the program's own lines do.
//
// The display connection broke: Qt says so and then ends the process at once
// (with a crash of its own on the way out). The program's close runs first,
// unattended, on the model alone: no window follows it and no toolkit event
// runs (any call toward the display could end the process under the close),
// so its shutdown saves; then the process ends with 1.
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const QString message = qFormatLogMessage(type, context, text);
    for (const QString& line : message.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.toLocal8Bit().constData());
    static bool lost = false;
    if (lost || !text.startsWith(QLatin1String("The X11 connection broke")) || !qApp ||
        QThread::currentThread() != qApp->thread())
        return;
    lost = true;
    std::fprintf(stderr, "%s: the display is gone; the program shuts down\n", program_invocation_short_name);
    DetachAllViews();
    forms::Screen().SetPointerHook(nullptr);
    forms::SetNestedLoopRunner(nullptr);
    msg::SetLoopHost(nullptr);
    forms::CloseProgramAtOnce();
    std::fflush(nullptr);
    _exit(1);
}

// With no display to reach and no platform chosen, the program runs on the
// offscreen platform (one line says so) rather than abort in the toolkit.
void UseOffscreenWithoutDisplay(const char* program) {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    std::string name = std::filesystem::path(program).filename().string();
    std::fprintf(stderr, "%s: no display; running without windows on the offscreen platform\n", name.c_str());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace

void InstallQtView(int& argc, char** argv) {
    auto& view = TheView();
    if (view.app) return;
    UseOffscreenWithoutDisplay(argc > 0 && argv[0] ? argv[0] : "program");
    qInstallMessageHandler(OnQtMessage);  // before the toolkit starts, which may already warn
    view.app = new QApplication(argc, argv);
    view.app->setQuitOnLastWindowClosed(false);  // the model decides when the program ends
#ifndef QT_NO_SESSIONMANAGER
    // The desktop session is ending (a logout, a shutdown): the program closes
    // as it does for a stop signal, and saves.
    QObject::connect(view.app, &QGuiApplication::commitDataRequest, view.app, [](QSessionManager&) { msg::RequestStop(); });
#endif
    if (auto* screen = QGuiApplication::primaryScreen())
        forms::Screen().SetPixelSize(screen->geometry().width(), screen->geometry().height());
    forms::Screen().SetPointerHook([](int pointer) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        if (pointer != forms::vbDefault) QApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(PointerShape(pointer))));
    });
    TakeSystemColors();
    forms::SetTextMetrics(std::make_shared<QtTextMetrics>());
    forms::SetUiService(std::make_shared<QtUi>());
    forms::Clipboard().SetStore(std::make_shared<QtClipboard>());
    forms::Forms::SetCreatedHook([](forms::Form& form) { AttachView(form); });
    for (auto* form : forms::Forms::All()) AttachView(*form);
    view.host = new QtLoopHost();
    msg::SetLoopHost(view.host);
}

bool OnDesktop() {
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != "offscreen" && platform != "minimal";
}

int Run(forms::Form* mainForm) {
    if (!mainForm) {
        auto all = forms::Forms::All();
        if (all.empty()) return msg::RunMessageLoop();
        mainForm = all.front();
    }
    bool ended = msg::RunLoopUntil([mainForm] {
        auto all = forms::Forms::All();
        return std::find(all.begin(), all.end(), mainForm) == all.end();
    });
    forms::Forms::UnloadAll();
    // A quit ends the program with its code; the main window's unload with 0.
    return ended ? 0 : msg::RunMessageLoop();
}

}  // namespace forms_qt
