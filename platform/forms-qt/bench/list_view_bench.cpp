// A list view of many rows with its tree drawn by the desktop view, offscreen:
// filling it, a row inserted and removed in the middle, a row's text
// rewritten, a click on a row, every row selected by code, and a block of
// rows inserted and removed in the middle (a group opened and closed), and
// every row selected then removed from the top one by one. Each step ends
// with the loop run until the tree is up to date and painted.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>
#include <string>

#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms/form.h"
#include "platform/forms/listview.h"

namespace {

using namespace forms;

class FrmRows : public Form {
public:
    FrmRows() : Form("FrmRows") {
        SetClientSize(7200, 6900);
        LVRows.Move(180, 240, 6630, 6450);
        LVRows.AddColumn("Title", 5400);
        LVRows.AddColumn("Length", 700);
        LVRows.SetMultiSelect(true);
    }
    ListView LVRows{this, "LVRows"};
};

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

ListView& Rows() {
    static bool shown = false;
    if (!shown) {
        forms_qt::testing::UseOffscreenView();
        Forms::Get<FrmRows>().Show();
        shown = true;
    }
    return Forms::Get<FrmRows>().LVRows;
}

ListItem& AddRow(int at, int number) {
    ListItem& row = Rows().Add(at, {}, "bell" + std::to_string(number), 2);
    row.SetSubItems(1, "0:30");
    row.SetTag("Index:" + std::to_string(number));
    row.SetBold(number % 100 == 0);
    return row;
}

// The list filled with `rows` rows, as a schedule's load fills it.
void Fill(int rows) {
    Rows().Clear();
    for (int i = 1; i <= rows; ++i) AddRow(0, i);
    Settle();
}

void BM_Fill(benchmark::State& state) {
    for (auto _ : state) Fill(static_cast<int>(state.range(0)));
    state.SetItemsProcessed(state.range(0) * state.iterations());
}
BENCHMARK(BM_Fill)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_InsertAndRemoveInTheMiddle(benchmark::State& state) {
    Fill(static_cast<int>(state.range(0)));
    const int middle = Rows().Count() / 2;
    for (auto _ : state) {
        AddRow(middle, 0);
        Settle();
        Rows().Remove(middle);
        Settle();
    }
}
BENCHMARK(BM_InsertAndRemoveInTheMiddle)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_RewriteARow(benchmark::State& state) {
    Fill(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        Rows().Item(Rows().Count() / 2).SetSubItems(1, "1:" + std::to_string(10 + ++n % 50));
        Settle();
    }
}
BENCHMARK(BM_RewriteARow)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_ClickARow(benchmark::State& state) {
    Fill(static_cast<int>(state.range(0)));
    int row = Rows().Count() / 3;
    for (auto _ : state) {
        Rows().UserClickItem(row);
        Settle();
        row = row == Rows().Count() / 3 ? row + 1 : Rows().Count() / 3;
    }
}
BENCHMARK(BM_ClickARow)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_SelectEveryRow(benchmark::State& state) {
    Fill(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (int r = 1; r <= Rows().Count(); ++r) Rows().Item(r).SetSelected(true);
        Settle();
        state.PauseTiming();
        Rows().UserClickItem(1);
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectEveryRow)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

// Half the list inserted after its first row and removed again.
void BM_OpenAndCloseAGroup(benchmark::State& state) {
    const int half = static_cast<int>(state.range(0)) / 2;
    Fill(half);
    for (auto _ : state) {
        for (int m = 1; m <= half; ++m) AddRow(1 + m, m).SetIndent(1);
        Settle();
        while (Rows().Count() > half) Rows().Remove(2);
        Settle();
    }
}
BENCHMARK(BM_OpenAndCloseAGroup)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

// The same group as one run of rows inserted and one removed.
void BM_OpenAndCloseAGroupAsRuns(benchmark::State& state) {
    const int half = static_cast<int>(state.range(0)) / 2;
    Fill(half);
    for (auto _ : state) {
        Rows().AddRows(2, half, [](ListItem& row, int m) {
            row.SetText("bell" + std::to_string(m));
            row.SetSubItems(1, "0:30");
            row.SetIndent(1);
        });
        Settle();
        Rows().RemoveRows(2, half);
        Settle();
    }
}
BENCHMARK(BM_OpenAndCloseAGroupAsRuns)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

// Every row selected and shown so, then every row removed by `removeAll`.
void RemoveEverySelectedRow(benchmark::State& state, const std::function<void()>& removeAll) {
    for (auto _ : state) {
        state.PauseTiming();
        Fill(static_cast<int>(state.range(0)));
        for (int r = 1; r <= Rows().Count(); ++r) Rows().Item(r).SetSelected(true);
        Rows().SetSelectedItem(&Rows().Item(1));
        Settle();
        state.ResumeTiming();
        removeAll();
        Settle();
    }
}

// ... as one run.
void BM_RemoveEverySelectedRowAsARun(benchmark::State& state) {
    RemoveEverySelectedRow(state, [] { Rows().RemoveRows(1, Rows().Count()); });
}
BENCHMARK(BM_RemoveEverySelectedRowAsARun)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

// ... one by one from the top, as a removal of the selection that takes one
// row at a time does.
void BM_RemoveEverySelectedRowOneByOne(benchmark::State& state) {
    RemoveEverySelectedRow(state, [] {
        while (Rows().Count() > 0) Rows().Remove(1);
    });
}
BENCHMARK(BM_RemoveEverySelectedRowOneByOne)->Arg(1000)->Arg(8000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace
