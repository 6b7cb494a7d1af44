// A list view's tree, offscreen, follows its model row by row: after every
// kind of change (rows added, removed, moved, a group opened and closed, the
// selection and the current row moved by code, clicks and keys, a scroll, a
// clear) it shows the model's texts, bold rows, selection, current row and
// top row.
#include <gtest/gtest.h>

#include <QFont>
#include <QScrollBar>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/forms-qt/tests/offscreen.h"
#include "platform/forms-qt/widgets.h"
#include "platform/forms/form.h"
#include "platform/forms/listview.h"

namespace {

using namespace forms;
using testing::Settle;

class FrmRows : public Form {
public:
    FrmRows() : Form("FrmRows") {
        SetClientSize(6000, 3600);
        LVRows.Move(120, 120, 4800, ListView::kHeaderHeight + 8 * ListView::kRowHeight + 60);
        LVRows.AddColumn("Title", 3000);
        LVRows.AddColumn("Length", 1200);
        LVRows.SetMultiSelect(true);
    }
    ListView LVRows{this, "LVRows"};
};

struct ListViewRows : ::testing::Test {
    void SetUp() override { testing::EnsureOffscreenView(); }
    void TearDown() override {
        Forms::UnloadAll();
        Settle();
    }
};

// One line per row ("text|length" with " bold" and " selected"), then the
// current and the top row.
std::string Held(ListView& lv) {
    std::string out;
    for (int r = 1; r <= lv.Count(); ++r) {
        const ListItem& item = lv.Item(r);
        out += item.Text() + "|" + item.SubItems(1) + (item.Bold() ? " bold" : "") + (item.Selected() ? " selected" : "") + "\n";
    }
    out += "current " + (lv.SelectedItem() ? std::to_string(lv.SelectedItem()->Index()) : std::string("none"));
    return out + ", top " + std::to_string(lv.TopIndex());
}

// The same as the tree shows it. Without a current row in the model the
// tree's own is not compared.
std::string Shown(QTreeWidget& tree, ListView& lv) {
    std::string out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = tree.topLevelItem(i);
        bool bold = row->font(0).bold() && row->font(1).bold();
        out += row->text(0).toStdString() + "|" + row->text(1).toStdString() + (bold ? " bold" : "") +
               (row->isSelected() ? " selected" : "") + "\n";
    }
    out += "current " + (lv.SelectedItem() ? std::to_string(tree.currentIndex().row() + 1) : std::string("none"));
    return out + ", top " + std::to_string(tree.verticalScrollBar()->value() + 1);
}

TEST_F(ListViewRows, TheTreeShowsTheModelAfterEveryKindOfChange) {
    auto& form = Forms::Get<FrmRows>();
    ListView& lv = form.LVRows;
    form.Show();
    Settle();
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(lv));
    ASSERT_NE(tree, nullptr);
    auto add = [&](int at, const std::string& text) -> ListItem& {
        ListItem& row = lv.Add(at, {}, text, 1);
        row.SetSubItems(1, "0:" + std::to_string(lv.Count()));
        return row;
    };
    // A row moved as the schedule's commands move it: out, and in at its new place.
    auto move = [&](int from, int to) {
        std::string text = lv.Item(from).Text();
        lv.Remove(from);
        ListItem& row = add(to, text);
        row.SetSelected(true);
        lv.SetSelectedItem(&row);
    };
    const struct Step {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"forty rows", [&] { for (int i = 1; i <= 40; ++i) add(0, "Line " + std::to_string(i)); }},
        {"bold and selected rows, a current row", [&] {
             lv.Item(3).SetBold(true);
             lv.Item(5).SetSelected(true);
             lv.Item(6).SetSelected(true);
             lv.SetSelectedItem(&lv.Item(6));
         }},
        {"a bold row inserted at the top", [&] { add(1, "First").SetBold(true); }},
        {"a selected row inserted in the middle", [&] { add(10, "Inserted").SetSelected(true); }},
        {"the current row removed", [&] { lv.Remove(lv.SelectedItem()->Index()); }},
        {"a selected row removed", [&] { lv.Remove(6); }},
        {"a row moved down", [&] { move(2, 5); }},
        {"a row moved up", [&] { move(9, 3); }},
        {"a group opened: songs inserted below its row", [&] {
             for (int m = 1; m <= 25; ++m) add(4 + m, "Song " + std::to_string(m)).SetIndent(1);
             lv.Item(4).SetStateImage(2);
         }},
        {"scrolled down", [&] { lv.SetTopIndex(30); }},
        {"the group closed: its songs removed", [&] {
             lv.Item(4).SetStateImage(1);
             while (lv.Item(5).Indent() > 0) lv.Remove(5);
         }},
        {"every row selected by code", [&] { for (int r = 1; r <= lv.Count(); ++r) lv.Item(r).SetSelected(true); }},
        {"a click on a row", [&] { lv.UserClickItem(12); }},
        {"shift and the down arrow, three times", [&] { for (int i = 0; i < 3; ++i) lv.UserKeyDown(vbKeyDown, vbShiftMask); }},
        {"texts and bold rewritten", [&] {
             lv.Item(2).SetText("Renamed");
             lv.Item(2).SetSubItems(1, "9:99");
             lv.Item(1).SetBold(false);
             lv.Item(7).SetBold(true);
         }},
        {"a group opened as one run of rows", [&] {
             lv.AddRows(6, 12, [](ListItem& row, int m) {
                 row.SetText("Run song " + std::to_string(m));
                 row.SetSubItems(1, "1:0" + std::to_string(m % 10));
                 row.SetBold(m == 3);
                 row.SetSelected(m % 4 == 0);
             });
         }},
        {"the current row and the rows around it removed as one run", [&] {
             lv.SetSelectedItem(&lv.Item(9));
             lv.RemoveRows(7, 5);
         }},
        {"a long run inserted above many rows (taken out and put back)", [&] {
             while (lv.Count() < 1000) add(0, "Filler " + std::to_string(lv.Count()));
             lv.Item(999).SetSelected(true);
             lv.SetSelectedItem(&lv.Item(500));
             lv.AddRows(3, 900, [](ListItem& row, int m) { row.SetText("Long " + std::to_string(m)); row.SetSelected(m == 450); });
         }},
        {"a long run removed above many rows (taken out and put back)", [&] { lv.RemoveRows(2, 1200); }},
        {"rows removed below the top row", [&] { while (lv.Count() > 20) lv.Remove(lv.Count()); }},
        {"cleared and filled again", [&] {
             lv.Clear();
             for (int i = 1; i <= 5; ++i) add(0, "Again " + std::to_string(i));
             lv.Item(2).SetSelected(true);
             lv.Item(4).SetBold(true);
         }},
    };
    for (const Step& step : steps) {
        step.change();
        Settle();
        EXPECT_EQ(Shown(*tree, lv), Held(lv)) << step.name;
    }
}

// While the tree takes the model's current row again after rows came or went,
// it stays at the model's top row: a current row out of view would otherwise
// scroll the tree to it and back within one change, and a screen that took
// the picture in between showed rows shifted over each other.
TEST_F(ListViewRows, TakingTheCurrentRowAgainNeverScrollsAwayFromTheTopRow) {
    auto& form = Forms::Get<FrmRows>();
    ListView& lv = form.LVRows;
    form.Show();
    for (int i = 1; i <= 60; ++i) lv.Add(0, {}, "Line " + std::to_string(i), 1);
    Settle();
    auto* tree = qobject_cast<QTreeWidget*>(forms_qt::WidgetOf(lv));
    ASSERT_NE(tree, nullptr);
    const struct {
        const char* name;
        int current, top;
    } cases[] = {{"the current row above the view", 10, 20}, {"the current row below the view", 50, 20}};
    for (const auto& c : cases) {
        lv.SetSelectedItem(&lv.Item(c.current));
        lv.SetTopIndex(c.top);
        Settle();
        std::vector<int> tops;
        auto watch = QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, [&](int value) { tops.push_back(value + 1); });
        lv.Remove(lv.Count());  // a row goes: the tree's current row is taken again from the model
        Settle();
        QObject::disconnect(watch);
        EXPECT_EQ(tops, std::vector<int>{}) << c.name;
        EXPECT_EQ(Shown(*tree, lv), Held(lv)) << c.name;
    }
}

}  // namespace
