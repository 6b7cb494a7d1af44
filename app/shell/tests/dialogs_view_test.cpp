// The settings window, the add-server window, the remote port dialog and the
// about box as the desktop view draws them, offscreen: the operator's clicks
// and picks on the widgets reach the windows' handlers, every control lies
// inside its window with its caption whole, and each window's picture lands in
// the build folder for a look.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "app/shell/frm_about.h"
#include "app/shell/frm_add_server.h"
#include "app/shell/frm_advanced_ir_options.h"
#include "app/shell/tests/dialogs_fixture.h"
#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/view.h"
#include "platform/forms-qt/widgets.h"
#include "platform/msg/loop.h"

namespace campanor_test {
namespace {

using campanor::FrmAbout;
using campanor::FrmAddServer;
using campanor::FrmAdvancedIROptions;
using campanor::FrmOptions;
using campanor::g_irSettings;
using campanor::g_settings;
using forms::Forms;

class DialogsView : public DialogsTest {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "tk_campanor_dialogs_view_tests";
        static char* argv[] = {name, nullptr};
        forms_qt::InstallQtView(argc, argv);
    }
    // The view's own loop runner stays installed.
    void TearDown() override { CampanorTest::TearDown(); }

    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            msg::DoEvents();
            QApplication::processEvents();
        }
    }

    template <class W>
    static W* Widget(const forms::Control& c) {
        auto* w = qobject_cast<W*>(forms_qt::WidgetOf(c));
        EXPECT_NE(w, nullptr) << c.Name();
        return w;
    }

    // Writes the window's picture and checks what it shows: every visible
    // widget inside the window, and every caption whole in its widget.
    static void Picture(const forms::Form& form, const std::string& file) {
        Settle();
        QWidget* client = forms_qt::ClientOf(form);
        ASSERT_NE(client, nullptr);
        const QRect area = client->rect();
        for (QWidget* w : client->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(client) || w->objectName().isEmpty() || w->objectName().startsWith("qt_")) continue;
            const QRect placed(w->mapTo(client, QPoint(0, 0)), w->size());
            EXPECT_TRUE(area.contains(placed)) << file << ": " << w->objectName().toStdString() << " lies outside";
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
                int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                EXPECT_LE(needed, label->height()) << file << ": " << label->text().toStdString() << " is cut";
                if (!label->wordWrap()) {
                    EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
                }
            }
            if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
                int needed = qobject_cast<QPushButton*>(button)
                                 ? button->fontMetrics().horizontalAdvance(button->text()) + 8
                                 : button->sizeHint().width();
                EXPECT_LE(needed, button->width()) << file << ": " << button->text().toStdString() << " is cut";
            }
        }
        for (auto* bar : client->findChildren<QTabBar*>())
            for (int t = 0; t < bar->count(); ++t)
                EXPECT_LE(bar->tabRect(t).right(), bar->width()) << file << ": tab " << bar->tabText(t).toStdString()
                                                                 << " is cut";
        const auto path = std::filesystem::path(TK_TEST_OUTPUT_DIR) / file;
        std::filesystem::remove(path);
        EXPECT_TRUE(forms_qt::SaveWindowImage(form, path.string())) << path;
    }

    static FrmOptions& ShowSettings() {
        Options().Show(false, &campanor::Main());
        Settle();
        return Options();
    }

    // Clicks `opener`; while the modal window D it opens is on screen, runs the
    // operator's actions on it, and closes it should they leave it open.
    // Returns whether the window was seen.
    template <class D>
    static bool OperateModal(forms::CommandButton& opener, const std::function<void(D&)>& actions) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (Forms::Exists<D>()) {
                Settle();
                seen = true;
                actions(Forms::Get<D>());
            }
            if (Forms::Exists<D>()) Forms::Unload<D>();
        });
        Widget<QPushButton>(opener)->click();  // modal: returns once the window has closed
        Settle();
        return seen;
    }
};

TEST_F(DialogsView, TheSettingsWindowTakesTheOperatorsClicksAndPicks) {
    AddServers({"first.example", "second.example"});
    campanor::g_cddbServers(1).SelectedForUse = true;
    g_irSettings.ComPort = "COM2";
    FrmOptions& w = ShowSettings();
    for (int tab = 1; tab <= 5; ++tab) {
        auto* bar = forms_qt::WidgetOf(w.SSTab1)->findChild<QTabBar*>();
        ASSERT_NE(bar, nullptr);
        bar->setCurrentIndex(tab - 1);  // the operator picks the tab
        EXPECT_EQ(w.SSTab1.SelectedItem(), tab);
        Picture(w, "campanor_settings_tab" + std::to_string(tab) + ".png");
    }
    EXPECT_TRUE(forms_qt::WidgetOf(w.CmbBaudrate)->isVisible());
    EXPECT_FALSE(forms_qt::WidgetOf(w.CheckInside)->isVisible());

    // The second sound card, picked in its list, is opened on the mixer.
    emit Widget<QComboBox>(w.CmbMixwell)->activated(1);
    EXPECT_EQ(IntArgs(*soundCard, campanor::SoundCardProxy::kCardIndex).back(), 1);
    // The proxy box enables the proxy fields.
    Widget<QCheckBox>(w.CheckUseProxy)->click();
    EXPECT_TRUE(forms_qt::WidgetOf(w.TextProxyServer)->isEnabled());
    // A click on the second server's check box marks it alone.
    auto* tree = Widget<QTreeWidget>(w.LVCDDB);
    const int rowPx = forms::ListView::kRowHeight / forms::kTwipsPerPixel;
    QPoint box(8, rowPx + rowPx / 2);
    QMouseEvent press(QEvent::MouseButtonPress, box, tree->viewport()->mapToGlobal(box), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
    EXPECT_EQ(ServerMarks(), (std::vector<bool>{false, true}));
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // A typed port and a picked baud rate, then Save.
    auto* port = Widget<QComboBox>(w.CmbPort)->lineEdit();
    port->selectAll();
    port->insert("COM5");
    emit Widget<QComboBox>(w.CmbBaudrate)->activated(8);
    Widget<QPushButton>(w.CmdSave)->click();
    Settle();
    EXPECT_FALSE(Forms::Exists<FrmOptions>());
    EXPECT_EQ(g_irSettings.ComPort, "COM5");
    EXPECT_EQ(g_irSettings.BaudRate, 19200);
    EXPECT_TRUE(g_settings.SpindelUseProxyServer);
    EXPECT_EQ(nocturo->Count(campanor::NocturoProxy::kListenOnSerialPort), 1u);
}

TEST_F(DialogsView, TheAddServerWindowAddsTheServerPickedFromItsDefaults) {
    FrmOptions& w = ShowSettings();
    EXPECT_TRUE(OperateModal<FrmAddServer>(w.CmdAddServer, [](FrmAddServer& add) {
        EXPECT_TRUE(forms_qt::WindowOf(add)->isVisible());
        emit Widget<QComboBox>(add.ComboDef)->activated(0);
        EXPECT_EQ(Widget<QLineEdit>(add.TxtServer)->text().toStdString(), campanor::kDefaultCDDBServers[0]);
        EXPECT_EQ(Widget<QLineEdit>(add.TxtPort)->text(), "80");
        Picture(add, "campanor_add_server.png");
        Widget<QPushButton>(add.Command1)->click();
    }));
    EXPECT_FALSE(Forms::Exists<FrmAddServer>());
    EXPECT_EQ(ServerAddresses(), std::vector<std::string>{campanor::kDefaultCDDBServers[0]});
    EXPECT_EQ(ServerMarks(), std::vector<bool>{true});
    auto* tree = Widget<QTreeWidget>(w.LVCDDB);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(1), "/~cddb/cddb.cgi");
}

TEST_F(DialogsView, TheRemotePortDialogSavesThePickedLineSettings) {
    FrmOptions& w = ShowSettings();
    EXPECT_TRUE(OperateModal<FrmAdvancedIROptions>(w.CmdShowAdvancedIR, [](FrmAdvancedIROptions& d) {
        auto* parity = Widget<QComboBox>(d.CmbParity);
        EXPECT_EQ(parity->count(), 5);
        EXPECT_EQ(parity->currentIndex(), 0);
        emit parity->activated(2);
        emit Widget<QComboBox>(d.CmbStopBits)->activated(1);
        EXPECT_FALSE(forms_qt::WidgetOf(d.CmbReceiver)->isVisible());
        // Each of the receiver's entries shows whole in its list ("No parity (default)").
        EXPECT_EQ(forms_qt::testing::TextsThatDoNotFit(d), std::vector<std::string>{});
        Picture(d, "campanor_remote_port.png");
        Widget<QPushButton>(d.CmdSave)->click();
    }));
    EXPECT_FALSE(Forms::Exists<FrmAdvancedIROptions>());
    EXPECT_EQ(g_irSettings.Parity, 2);
    EXPECT_EQ(g_irSettings.StopBits, 1.5);
}

TEST_F(DialogsView, TheAboutBoxShowsTheVersionAndCloses) {
    auto& about = Forms::Get<FrmAbout>();
    about.Show(false, &campanor::Main());
    Settle();
    EXPECT_EQ(Widget<QLabel>(about.LabVersion)->text(), "Version 1.2.52");
    EXPECT_EQ(Widget<QLabel>(about.Label3_1)->text(), "Includes LAME/BLADE MP3 Encoding & AKRip CD Reading library.");
    Picture(about, "campanor_about.png");
    Widget<QPushButton>(about.Command1)->click();
    Settle();
    EXPECT_FALSE(Forms::Exists<FrmAbout>());
}

}  // namespace
}  // namespace campanor_test
