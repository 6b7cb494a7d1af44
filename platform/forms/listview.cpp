#include "platform/forms/listview.h"

#include <algorithm>

#include "platform/forms/imagelist.h"
#include "platform/oa/com_error.h"

namespace forms {

int ListItem::Index() const {
    if (owner_) owner_->RenumberIfStale();
    return index_;
}

void ListItem::SetText(std::string v) {
    if (v == text_) return;
    text_ = std::move(v);
    if (owner_) owner_->ItemChanged(*this);
}

std::string ListItem::SubItems(int column) const {
    if (column < 1 || column > static_cast<int>(subItems_.size())) return {};
    return subItems_[static_cast<size_t>(column - 1)];
}

void ListItem::SetSubItems(int column, std::string v) {
    if (column < 1) throw oa::ComError(380, "ListItem", "Invalid property value");
    if (static_cast<int>(subItems_.size()) < column) subItems_.resize(static_cast<size_t>(column));
    subItems_[static_cast<size_t>(column - 1)] = std::move(v);
    if (owner_) owner_->ItemChanged(*this);
}

template <class T>
bool ListItem::SetAccounted(T& field, T v) {
    if (v == field) return false;
    if (owner_) owner_->Account(*this, -1);
    field = v;
    if (!owner_) return false;
    owner_->Account(*this, +1);
    return true;
}

void ListItem::SetSmallIcon(int v) {
    if (SetAccounted(smallIcon_, v)) owner_->ItemChanged(*this);
}

void ListItem::SetStateImage(int v) {
    if (SetAccounted(stateImage_, v)) owner_->ItemChanged(*this);
}

void ListItem::SetSelected(bool v) {
    // A first selected row that is deselected leaves the list not knowing
    // which row is first now.
    if (owner_ && !v && owner_->firstSelected_ == this) owner_->firstSelected_ = nullptr;
    if (SetAccounted(selected_, v)) owner_->ItemSelectionChanged(*this);
}

#define TK_LISTITEM_SETTER(Name, field)          \
    void ListItem::Set##Name(decltype(field) v) { \
        if (v == field) return;                   \
        field = v;                                \
        if (owner_) owner_->ItemChanged(*this);   \
    }
TK_LISTITEM_SETTER(Indent, indent_)
TK_LISTITEM_SETTER(Checked, checked_)
TK_LISTITEM_SETTER(Bold, bold_)
#undef TK_LISTITEM_SETTER

void ListView::AddColumn(std::string text, int width) {
    columns_.push_back({std::move(text), width});
    NotifyChanged();
}

void ListView::SetColumnWidth(int index, int width) {
    if (index < 1 || index > static_cast<int>(columns_.size())) throw oa::ComError(35600, Name(), "Index out of bounds");
    Update(columns_[static_cast<size_t>(index - 1)].width, width);
}

ListItem& ListView::Add(int index, std::string key, std::string text, int smallIcon) {
    const int at = index == 0 ? Count() + 1 : index;
    ListItem* added = nullptr;
    AddRows(at, 1, [&](ListItem& row, int) {
        row.key_ = std::move(key);
        row.text_ = std::move(text);
        row.smallIcon_ = smallIcon;
        added = &row;
    });
    return *added;
}

void ListView::AddRows(int index, int count, const std::function<void(ListItem& row, int number)>& fill) {
    if (index < 1 || index > Count() + 1 || count < 0) throw oa::ComError(35600, Name(), "Index out of bounds");
    if (count == 0) return;
    // The rows are made and set up apart from the list (their setters tell
    // nobody), then put in place in one step.
    std::vector<std::unique_ptr<ListItem>> run;
    run.reserve(static_cast<size_t>(count));
    for (int k = 1; k <= count; ++k) {
        auto item = std::make_unique<ListItem>();
        fill(*item, k);
        run.push_back(std::move(item));
    }
    const bool appended = index == Count() + 1;
    bool selected = false;
    for (int k = 0; k < count; ++k) {
        ListItem& row = *run[static_cast<size_t>(k)];
        row.owner_ = this;
        row.index_ = index + k;  // right for appended rows; others are counted again
        Account(row, +1);
        selected = selected || row.selected_;
    }
    // Rows are not yet counted in their places: the first selected row is
    // looked for when next asked.
    if (selected) firstSelected_ = nullptr;
    items_.insert(items_.begin() + (index - 1), std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
    if (!appended) MarkIndexesStale(index);
    if (rowObservers_.empty()) {
        NotifyChanged();
    } else {
        for (size_t i = 0; i < rowObservers_.size(); ++i) rowObservers_[i]->RowsInserted(index, count);
    }
}

void ListView::Remove(int index) {
    if (index < 1 || index > Count()) throw oa::ComError(35600, Name(), "Index out of bounds");
    RemoveRows(index, 1);
}

void ListView::RemoveRows(int index, int count) {
    if (index < 1 || count < 0 || index + count - 1 > Count()) throw oa::ComError(35600, Name(), "Index out of bounds");
    if (count == 0) return;
    const auto first = items_.begin() + (index - 1), last = first + count;
    for (auto it = first; it != last; ++it) {
        if (current_ == it->get()) current_ = nullptr;
        if (anchor_ == it->get()) anchor_ = nullptr;
        if (firstSelected_ == it->get()) firstSelected_ = nullptr;
        Account(**it, -1);
    }
    items_.erase(first, last);
    topIndex_ = std::clamp(topIndex_, 1, std::max(1, Count()));
    if (index <= Count()) MarkIndexesStale(index);
    if (rowObservers_.empty()) {
        NotifyChanged();
    } else {
        for (size_t i = 0; i < rowObservers_.size(); ++i) rowObservers_[i]->RowsRemoved(index, count);
    }
}

void ListView::Clear() {
    items_.clear();
    current_ = nullptr;
    anchor_ = nullptr;
    topIndex_ = 1;
    staleFrom_ = 0;
    rowsWithStateImage_ = rowsWithIcon_ = 0;
    selectedCount_ = 0;
    firstSelected_ = nullptr;
    rowsWithTrackedIcon_.clear();
    for (size_t i = 0; i < rowObservers_.size(); ++i) rowObservers_[i]->RowsCleared();
    NotifyChanged();
}

void ListView::RemoveRowObserver(ListRowObserver* o) {
    rowObservers_.erase(std::remove(rowObservers_.begin(), rowObservers_.end(), o), rowObservers_.end());
}

void ListView::ItemChanged(const ListItem& item) {
    if (rowObservers_.empty()) {
        NotifyChanged();
        return;
    }
    for (size_t i = 0; i < rowObservers_.size(); ++i) rowObservers_[i]->RowChanged(item);
}

void ListView::ItemSelectionChanged(const ListItem& item) {
    if (rowObservers_.empty()) {
        NotifyChanged();
        return;
    }
    for (size_t i = 0; i < rowObservers_.size(); ++i) rowObservers_[i]->RowSelectionChanged(item);
}

void ListView::Account(ListItem& item, int sign) {
    if (item.stateImage_ != 0) rowsWithStateImage_ += sign;
    if (item.smallIcon_ != 0) rowsWithIcon_ += sign;
    if (item.selected_) {
        selectedCount_ += sign;
        // A row selected above the first one known becomes the first; with
        // none known it stays unknown. (The first row itself leaves and comes
        // back here when its icon changes: it stays first.)
        if (selectedCount_ == 0)
            firstSelected_ = nullptr;
        else if (sign > 0 && selectedCount_ == 1)
            firstSelected_ = &item;
        else if (sign > 0 && firstSelected_ && firstSelected_ != &item && item.Index() < firstSelected_->Index())
            firstSelected_ = &item;
    }
    if (TracksIcon(item.smallIcon_)) {
        if (sign > 0)
            rowsWithTrackedIcon_.insert(&item);
        else
            rowsWithTrackedIcon_.erase(&item);
    }
}

ListItem* ListView::FirstSelectedRow() {
    if (selectedCount_ == 0) return nullptr;
    if (!firstSelected_) {
        for (const auto& row : items_) {
            if (row->selected_) {
                firstSelected_ = row.get();
                break;
            }
        }
    }
    return firstSelected_;
}

void ListView::TrackSmallIcons(int first, int last) {
    if (first == trackedIconFirst_ && last == trackedIconLast_) return;
    trackedIconFirst_ = first;
    trackedIconLast_ = last;
    rowsWithTrackedIcon_.clear();
    for (const auto& row : items_)
        if (TracksIcon(row->smallIcon_)) rowsWithTrackedIcon_.insert(row.get());
}

std::vector<ListItem*> ListView::RowsWithTrackedIcon() {
    std::vector<ListItem*> rows(rowsWithTrackedIcon_.begin(), rowsWithTrackedIcon_.end());
    std::sort(rows.begin(), rows.end(), [](const ListItem* a, const ListItem* b) { return a->Index() < b->Index(); });
    return rows;
}

ListItem& ListView::Item(int index) {
    if (index < 1 || index > Count()) throw oa::ComError(35600, Name(), "Index out of bounds");
    return *items_[static_cast<size_t>(index - 1)];
}

const ListItem& ListView::Item(int index) const { return const_cast<ListView*>(this)->Item(index); }

ListItem* ListView::SelectedItem() { return current_; }

void ListView::SetSelectedItem(ListItem* item) {
    if (item == current_) return;
    current_ = item;
    // Making a row current also selects it, as the platform does.
    if (item) item->SetSelected(true);
    NotifyChanged();
}

ListItem* ListView::HitTest(int x, int y) {
    int flags = 0;
    return HitTest(x, y, flags);
}

ListItem* ListView::HitTest(int x, int y, int& flags) {
    flags = lvhtNowhere;
    if (x < 0 || x >= Width() || y < kHeaderHeight) return nullptr;
    int row = (y - kHeaderHeight) / kRowHeight + topIndex_;
    if (row > Count()) return nullptr;
    ListItem& item = Item(row);
    RowLayout place = Layout(item);
    if (x >= place.stateLeft && x < place.stateLeft + place.stateWidth)
        flags = lvhtOnItemStateIcon;
    else if (x >= place.iconLeft && x < place.iconLeft + place.iconWidth)
        flags = lvhtOnItemIcon;
    else
        flags = lvhtOnItemLabel;
    return &item;
}

void ListView::SetSmallIcons(const ImageList* list) { Update(smallIcons_, list); }

void ListView::SetStateIcons(const ImageList* list) { Update(stateIcons_, list); }

int ListView::ImageWidth() const {
    const ImageList* list = smallIcons_ ? smallIcons_ : stateIcons_;
    return (list ? list->ImageWidth() : 16) * kTwipsPerPixel;
}

RowLayout ListView::Layout(const ListItem& item) const {
    // A slot is kept on every row once the list has the images for it, or any
    // row names one, so the columns of icons line up.
    int step = ImageWidth();
    RowLayout place;
    place.stateLeft = std::max(0, item.Indent()) * step;
    bool stateSlot = stateIcons_ || checkboxes_ || rowsWithStateImage_ > 0;
    place.stateWidth = stateSlot ? step : 0;
    place.iconLeft = place.stateLeft + place.stateWidth;
    place.iconWidth = smallIcons_ || rowsWithIcon_ > 0 ? step : 0;
    place.textLeft = place.iconLeft + place.iconWidth;
    return place;
}

void ListView::SetTopIndex(int index) { Update(topIndex_, std::clamp(index, 1, std::max(1, Count()))); }

bool ListView::Holds(const ListItem* item) const {
    return std::any_of(items_.begin(), items_.end(), [item](auto& i) { return i.get() == item; });
}

void ListView::RenumberIfStale() {
    if (staleFrom_ == 0) return;
    for (int i = staleFrom_; i <= Count(); ++i) items_[static_cast<size_t>(i - 1)]->index_ = i;
    staleFrom_ = 0;
}

void ListView::UserClickItem(int index, int button, int shift) {
    ListItem& item = Item(index);
    // A point on the row's text, where the row is shown now.
    ClickRow(item, button, shift, Layout(item).textLeft + 15, kHeaderHeight + (index - topIndex_) * kRowHeight + 15);
}

void ListView::UserClickAt(int x, int y, int button, int shift) {
    int flags = 0;
    ListItem* item = HitTest(x, y, flags);
    if (item && flags == lvhtOnItemStateIcon && checkboxes_ && button == vbLeftButton) {
        UserCheckItem(item->Index(), !item->Checked());
    } else if (item) {
        ClickRow(*item, button, shift, x, y);
    } else {
        MouseDown.Raise(button, shift, x, y);
        Click.Raise();
        MouseUp.Raise(button, shift, x, y);
    }
}

void ListView::ClickRow(ListItem& item, int button, int shift, int x, int y) {
    MouseDown.Raise(button, shift, x, y);
    // MouseDown may have removed the row (a command of a popup menu it showed):
    // the click then ends without it.
    if (!Holds(&item)) {
        NotifyChanged();
        Click.Raise();
        MouseUp.Raise(button, shift, x, y);
        return;
    }
    if (button != vbLeftButton && item.Selected()) {
        // Another button on a selected row keeps the selection (the rows a
        // context menu acts on).
        anchor_ = &item;
    } else if (multiSelect_ && button == vbLeftButton && (shift & vbShiftMask)) {
        // Shift reaches from the row where the selection started; that row
        // stays where the next Shift+click starts.
        SelectRange(current_ && Holds(current_) ? current_ : nullptr, item);
    } else if (!multiSelect_ || !(shift & vbCtrlMask)) {
        for (auto& other : items_)
            if (other.get() != &item) other->SetSelected(false);
        item.SetSelected(true);
        anchor_ = &item;
    } else {
        item.SetSelected(!item.Selected());
        anchor_ = &item;
    }
    current_ = &item;
    NotifyChanged();
    ItemClick.Raise(item);
    Click.Raise();
    MouseUp.Raise(button, shift, x, y);
}

void ListView::UserDoubleClickItem(int index) {
    UserClickItem(index);
    DblClick.Raise();
}

void ListView::UserCheckItem(int index, bool checked) {
    ListItem& item = Item(index);
    if (item.Checked() == checked) return;
    item.SetChecked(checked);
    ItemCheck.Raise(item);
}

void ListView::UserKeyDown(int16_t keyCode, int shift) {
    KeyDown.Raise(keyCode, shift);
    // A handler that sets the key code to 0 takes the key: nothing moves.
    MoveByKey(keyCode, shift);
}

void ListView::MoveByKey(int16_t keyCode, int shift) {
    if (items_.empty()) return;
    ListItem* const before = current_ && Holds(current_) ? current_ : nullptr;
    const int from = before ? before->Index() : 0;
    const int shown = std::max(1, (Height() - kHeaderHeight) / kRowHeight);
    int to = 0;
    switch (keyCode) {
    case vbKeyUp: to = from - 1; break;
    case vbKeyDown: to = from + 1; break;
    case vbKeyPageUp: to = from - (shown - 1); break;
    case vbKeyPageDown: to = from + (shown - 1); break;
    case vbKeyHome: to = 1; break;
    case vbKeyEnd: to = Count(); break;
    default: return;
    }
    to = std::clamp(to, 1, Count());
    ListItem& target = Item(to);
    if (multiSelect_ && (shift & vbShiftMask)) {
        // Shift extends the selection from the row it started at to the new one.
        SelectRange(before, target);
    } else if (multiSelect_ && (shift & vbCtrlMask)) {
        // Ctrl moves the focus only.
    } else {
        for (auto& item : items_) item->SetSelected(item.get() == &target);
        anchor_ = &target;
    }
    current_ = &target;
    // The current row is kept in view.
    if (to < topIndex_) topIndex_ = to;
    if (to >= topIndex_ + shown) topIndex_ = to - shown + 1;
    NotifyChanged();
    // A row chosen by keyboard is told as a click on it is, once the
    // selection has changed; a key that leaves the current row tells nothing.
    if (&target != before) ItemClick.Raise(target);
}

void ListView::SelectRange(ListItem* from, ListItem& to) {
    if (!anchor_ || !Holds(anchor_)) anchor_ = from ? from : &to;
    const int a = anchor_->Index(), b = to.Index();
    const int low = std::min(a, b), high = std::max(a, b);
    for (int i = 1; i <= Count(); ++i) items_[static_cast<size_t>(i - 1)]->SetSelected(i >= low && i <= high);
}

void ListView::UserKeyUp(int16_t keyCode, int shift) { KeyUp.Raise(keyCode, shift); }

bool ListView::UserEditLabel(int index, std::string newText) {
    return UserBeginLabelEdit(index) && UserEndLabelEdit(index, std::move(newText));
}

bool ListView::UserBeginLabelEdit(int index) {
    ListItem& item = Item(index);
    return labelEdit_ && AskBeforeLabelEdit(item);
}

bool ListView::StartLabelEdit() {
    if (!current_ || !AskBeforeLabelEdit(*current_)) return false;
    ++editStamp_;
    NotifyChanged();
    return true;
}

bool ListView::AskBeforeLabelEdit(ListItem& item) {
    current_ = &item;
    bool cancel = false;
    BeforeLabelEdit.Raise(cancel);
    return !cancel;
}

bool ListView::UserEndLabelEdit(int index, std::string newText) {
    ListItem& item = Item(index);
    bool cancel = false;
    AfterLabelEdit.Raise(cancel, newText);
    if (cancel || !Holds(&item)) return false;
    item.SetText(std::move(newText));
    return true;
}

}  // namespace forms
