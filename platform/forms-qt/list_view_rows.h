// The rows of a list view's tree widget, kept in step with the model: a run
// of rows inserted or removed, or a row changed, in the model is carried over
// alone, so a list of tens of thousands of rows follows each change in time
// that grows with the change. The selection, the current row and the top row
// are carried over once the loop goes idle (or before the rows are painted,
// or when the list's own state is mirrored), never once per row; the tree's
// own selection and current row are let go before rows come or go, as the
// tree would otherwise redo its layout of every row at each one.
#pragma once

#include <QFont>
#include <QObject>

#include "platform/forms/listview.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace forms_qt {

class ListViewRows final : public forms::ListRowObserver {
public:
    // Fills the tree with the model's rows and follows them from now on.
    // `syncing` is held while the tree is written, so the tree's own signals
    // are not taken for the operator's actions.
    ListViewRows(forms::ListView& model, QTreeWidget& tree, bool& syncing);
    ~ListViewRows() override;
    ListViewRows(const ListViewRows&) = delete;
    ListViewRows& operator=(const ListViewRows&) = delete;

    // The model is being destroyed: nothing of it is touched any more.
    void Detach() { model_ = nullptr; }

    // Mirrors the list's own state: columns, the view's font, then the
    // selection, the current row and the top row.
    void SyncList();
    // Carries over the selection, the current row and the top row if a change
    // of the rows left them behind.
    void Settle();

    void RowsInserted(int index, int count) override;
    void RowsRemoved(int index, int count) override;
    void RowChanged(const forms::ListItem& item) override;
    void RowSelectionChanged(const forms::ListItem& item) override;
    void RowsCleared() override;

private:
    class Row;
    // The tree row that shows a model row, found by its place (the tree holds
    // the model's rows in the model's order); nullptr when it shows another.
    Row* RowOf(const forms::ListItem& item) const;
    void Fill(Row& row) const;
    void RefillAll();
    void SyncSelection();
    void SyncCurrentAndTop();
    // Lets go of the tree's selection and current row until the next Settle.
    void DropTreeSelection();
    // Whether a run of `count` rows coming or going at tree row `at` is
    // carried over faster by taking every row out and putting them back.
    bool Regroup(int at, int count) const;
    // Asks for a Settle when the loop next goes idle.
    void SettleLater();

    forms::ListView* model_;
    QTreeWidget& tree_;
    bool& syncing_;
    int columns_ = 1;
    QFont bold_;
    bool selectionStale_ = false;
    bool placeStale_ = false;
    bool settleAsked_ = false;
    // Calls queued to the toolkit's loop end with these rows.
    QObject anchor_;
};

}  // namespace forms_qt
