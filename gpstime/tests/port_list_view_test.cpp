// The GPS port list as the operator uses it through the desktop view,
// offscreen: a click on the list's arrow only opens the list; a choice from it
// runs the pick once.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "gpstime/tests/window_rig.h"
#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/widgets.h"
#include "platform/testing/pty_peer.h"

namespace stellan::testing {
namespace {

// The receiver on COM1 is unplugged; the operator opens the GPS port list,
// then chooses COM2 from it with the keyboard.
TEST(StellanPortListView, OpeningTheGpsPortListRunsNothingAndAChoiceRunsThePickOnce) {
    forms_qt::testing::UseOffscreenView();
    ::testing::PtyPeer com1;
    com1.MapAs(1);
    ::testing::PtyPeer com2;
    com2.MapAs(2);
    WindowRig rig;
    rig.WriteIni("[GPS]\nCOMPORT=COM1\n");
    TolmekSetTime& w = rig.Start();
    forms_qt::testing::ShowAndSettle(w);
    ASSERT_TRUE(rig.gps().IsOpen());
    int picks = 0;
    w.Combo1.Click = [&] {
        ++picks;
        w.Combo1_Click();
    };
    const auto calls = rig.gps().calls;
    const std::size_t callsAtStart = calls->size();
    com1.Vanish();

    ASSERT_TRUE(forms_qt::testing::ClickComboArrow(w.Combo1));
    QApplication::processEvents();
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(calls->size(), callsAtStart);
    EXPECT_TRUE(rig.ui->boxes.empty());
    EXPECT_EQ(w.Combo1.Text(), "COM1");

    auto* combo = qobject_cast<QComboBox*>(forms_qt::WidgetOf(w.Combo1));
    ASSERT_NE(combo, nullptr);
    QAbstractItemView& list = *combo->view();
    for (int i = 0; i < combo->count() && list.currentIndex().row() != 2; ++i) QTest::keyClick(&list, Qt::Key_Down);
    ASSERT_EQ(list.currentIndex().row(), 2);
    EXPECT_EQ(picks, 0);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list.isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(w.Combo1.Text(), "COM2");
    EXPECT_TRUE(rig.gps().IsOpen());
    EXPECT_EQ(std::count(calls->begin(), calls->end(), "OpenPort COM2"), 1);
    EXPECT_TRUE(rig.ui->boxes.empty());
    EXPECT_EQ(rig.IniKeys()["GPS/COMPORT"], "COM2");
    forms::Forms::UnloadAll();
}

}  // namespace
}  // namespace stellan::testing
