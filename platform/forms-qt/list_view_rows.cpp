#include "platform/forms-qt/list_view_rows.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

#include "platform/forms-qt/convert.h"
#include "platform/forms-qt/view_internal.h"

namespace forms_qt {

namespace {

struct Hold {
    bool& flag;
    bool before;
    explicit Hold(bool& f) : flag(f), before(f) { flag = true; }
    ~Hold() { flag = before; }
};

}  // namespace

// A tree row with the model row it shows, and what of it was last carried over.
class ListViewRows::Row final : public QTreeWidgetItem {
public:
    explicit Row(const forms::ListItem& shown) : item(&shown) {}
    const forms::ListItem* item;
    bool bold = false;
    bool selected = false;
};

ListViewRows::ListViewRows(forms::ListView& model, QTreeWidget& tree, bool& syncing)
    : model_(&model), tree_(tree), syncing_(syncing) {
    Hold hold(syncing_);
    columns_ = std::max<int>(1, static_cast<int>(model.ColumnHeaders().size()));
    tree_.setColumnCount(columns_);
    bold_ = tree_.font();
    bold_.setBold(true);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(model.Count());
    for (int i = 1; i <= model.Count(); ++i) {
        const forms::ListItem& item = model.Item(i);
        auto* row = new Row(item);
        Fill(*row);
        rows << row;
    }
    tree_.addTopLevelItems(rows);
    model.AddRowObserver(this);
    selectionStale_ = placeStale_ = true;
    // The rows are painted selected as the model holds them (the current and
    // the top row follow when the loop goes idle: the tree does not scroll
    // while it paints).
    tree_.viewport()->installEventFilter(new EventFilter(&anchor_, [this](QObject*, QEvent* e) {
        if (e->type() == QEvent::Paint && model_ && selectionStale_) {
            Hold hold(syncing_);
            SyncSelection();
        }
        return false;
    }));
}

ListViewRows::~ListViewRows() {
    if (model_) model_->RemoveRowObserver(this);
}

void ListViewRows::Fill(Row& row) const {
    const forms::ListItem& item = *row.item;
    for (int col = 0; col < columns_; ++col) {
        QString text = Q(col == 0 ? item.Text() : item.SubItems(col));
        if (row.text(col) != text) row.setText(col, text);
    }
    if (row.bold != item.Bold()) {
        row.bold = item.Bold();
        for (int col = 0; col < columns_; ++col) row.setData(col, Qt::FontRole, row.bold ? QVariant(bold_) : QVariant());
    }
}

void ListViewRows::RefillAll() {
    for (int i = 0; i < tree_.topLevelItemCount(); ++i) {
        auto* row = static_cast<Row*>(tree_.topLevelItem(i));
        row->bold = !row->item->Bold();  // every column's font is written again
        Fill(*row);
    }
}

void ListViewRows::DropTreeSelection() {
    QItemSelectionModel* selection = tree_.selectionModel();
    if (selection->hasSelection() || selection->currentIndex().isValid()) {
        selection->clear();
        selectionStale_ = true;
    }
    placeStale_ = true;
}

bool ListViewRows::Regroup(int at, int count) const {
    // The tree moves every row behind the place once per row that comes or
    // goes; taking them all out and back costs about as much as some hundred
    // such moves of the whole list.
    const long long behind = tree_.topLevelItemCount() - at;
    return static_cast<long long>(count) * behind > 256LL * (tree_.topLevelItemCount() + count);
}

void ListViewRows::RowsInserted(int index, int count) {
    if (!model_) return;
    Hold hold(syncing_);
    DropTreeSelection();
    QList<QTreeWidgetItem*> added;
    added.reserve(count);
    for (int k = 0; k < count; ++k) {
        const forms::ListItem& item = model_->Item(index + k);
        auto* row = new Row(item);
        Fill(*row);
        added << row;
        if (item.Selected()) selectionStale_ = true;
    }
    if (Regroup(index - 1, count)) {
        QList<QTreeWidgetItem*> all = tree_.invisibleRootItem()->takeChildren();
        all.insert(index - 1, count, nullptr);
        std::copy(added.begin(), added.end(), all.begin() + (index - 1));
        tree_.addTopLevelItems(all);
    } else if (count == 1) {
        tree_.insertTopLevelItem(index - 1, added.front());
    } else {
        tree_.insertTopLevelItems(index - 1, added);
    }
    SettleLater();
    // A first row with an icon or a state image moves every row's text.
    tree_.viewport()->update();
}

void ListViewRows::RowsRemoved(int index, int count) {
    if (!model_) return;
    Hold hold(syncing_);
    DropTreeSelection();
    const int first = index - 1, end = std::min(first + count, tree_.topLevelItemCount());
    if (Regroup(first, count)) {
        QList<QTreeWidgetItem*> all = tree_.invisibleRootItem()->takeChildren();
        qDeleteAll(all.begin() + first, all.begin() + end);
        all.remove(first, end - first);
        tree_.addTopLevelItems(all);
    } else if (end > first) {
        // The tree's model takes the run out as one change and deletes its rows.
        tree_.model()->removeRows(first, end - first);
    }
    SettleLater();
    tree_.viewport()->update();
}

ListViewRows::Row* ListViewRows::RowOf(const forms::ListItem& item) const {
    auto* row = static_cast<Row*>(tree_.topLevelItem(item.Index() - 1));
    return row && row->item == &item ? row : nullptr;
}

void ListViewRows::RowChanged(const forms::ListItem& item) {
    if (!model_) return;
    Row* row = RowOf(item);
    if (!row) return;
    Hold hold(syncing_);
    Fill(*row);
    // Icons, state images, indents and checks are drawn from the model.
    tree_.viewport()->update();
}

void ListViewRows::RowSelectionChanged(const forms::ListItem& item) {
    if (!model_) return;
    Row* row = RowOf(item);
    if (!row || row->selected == item.Selected()) return;
    // The tree's selection follows once (its change redraws the rows), so
    // every row selected in a long list costs little here.
    selectionStale_ = true;
    SettleLater();
}

void ListViewRows::RowsCleared() {
    Hold hold(syncing_);
    tree_.clear();
    selectionStale_ = placeStale_ = true;
}

void ListViewRows::SyncList() {
    if (!model_) return;
    Hold hold(syncing_);
    const auto& headers = model_->ColumnHeaders();
    int columns = std::max<int>(1, static_cast<int>(headers.size()));
    tree_.setColumnCount(columns);
    QStringList labels;
    for (auto& h : headers) labels << Q(h.text);
    if (!labels.isEmpty()) {
        QStringList shown;
        for (int i = 0; i < labels.size(); ++i) shown << tree_.headerItem()->text(i);
        if (shown != labels) tree_.setHeaderLabels(labels);
    }
    for (int i = 0; i < static_cast<int>(headers.size()); ++i) tree_.setColumnWidth(i, Px(headers[static_cast<size_t>(i)].width));
    QFont bold = tree_.font();
    bold.setBold(true);
    bool refill = columns != columns_ || bold != bold_;
    columns_ = columns;
    bold_ = bold;
    if (refill) RefillAll();
    // The selection is written afresh: the tree's own keyboard search may have moved it.
    selectionStale_ = placeStale_ = true;
    Settle();
}

void ListViewRows::Settle() {
    if (!model_ || (!selectionStale_ && !placeStale_)) return;
    Hold hold(syncing_);
    if (selectionStale_) SyncSelection();
    SyncCurrentAndTop();
    placeStale_ = false;
}

void ListViewRows::SyncSelection() {
    selectionStale_ = false;
    QItemSelection selection;
    QAbstractItemModel* rows = tree_.model();
    const int count = std::min(model_->Count(), tree_.topLevelItemCount());
    for (int i = 0; i < count;) {
        bool selected = model_->Item(i + 1).Selected();
        int end = i;
        while (end < count && model_->Item(end + 1).Selected() == selected) {
            static_cast<Row*>(tree_.topLevelItem(end))->selected = selected;
            ++end;
        }
        if (selected) selection.select(rows->index(i, 0), rows->index(end - 1, columns_ - 1));
        i = end;
    }
    tree_.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ListViewRows::SyncCurrentAndTop() {
    if (forms::ListItem* current = model_->SelectedItem()) {
        if (RowOf(*current)) {
            // The model's top row places the view, not the current row: with
            // auto-scroll on, the tree would scroll to a current row out of
            // view and back below, and a paint between the two shows rows
            // shifted over each other.
            const bool autoScroll = tree_.hasAutoScroll();
            tree_.setAutoScroll(false);
            tree_.selectionModel()->setCurrentIndex(tree_.model()->index(current->Index() - 1, 0), QItemSelectionModel::NoUpdate);
            tree_.setAutoScroll(autoScroll);
        }
    }
    if (tree_.verticalScrollBar()->value() != model_->TopIndex() - 1) {
        if (auto* top = tree_.topLevelItem(model_->TopIndex() - 1)) tree_.scrollToItem(top, QAbstractItemView::PositionAtTop);
    }
    tree_.viewport()->update();
}

void ListViewRows::SettleLater() {
    if (settleAsked_) return;
    settleAsked_ = true;
    QTimer::singleShot(0, &anchor_, [this] {
        settleAsked_ = false;
        Settle();
    });
}

}  // namespace forms_qt
