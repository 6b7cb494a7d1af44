// The list view in report form: rows counted from 1, each with Text, SubItems,
// Tag, SmallIcon, a state image, an indent, Selected and Checked.
// `SelectedItem` (the current row) is separate from the selection.
// ItemCheck runs only for the operator.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

class ImageList;
class ListView;

class ListItem {
public:
    int Index() const;
    const std::string& Text() const { return text_; }
    void SetText(std::string v);
    const std::string& Key() const { return key_; }
    // Columns after the first, 1-based as the list view counts them.
    std::string SubItems(int column) const;
    void SetSubItems(int column, std::string v);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string v) { tag_ = std::move(v); }
    int SmallIcon() const { return smallIcon_; }
    void SetSmallIcon(int v);
    int StateImage() const { return stateImage_; }
    void SetStateImage(int v);
    int Indent() const { return indent_; }
    void SetIndent(int v);
    bool Selected() const { return selected_; }
    void SetSelected(bool v);
    bool Checked() const { return checked_; }
    void SetChecked(bool v);
    bool Bold() const { return bold_; }
    void SetBold(bool v);

private:
    friend class ListView;
    // Writes a small icon, state image or selection, keeping the list's
    // counts and sets of rows (ListView::Account) in step; true when the
    // value changed in a list, whose observers are then to be told.
    template <class T>
    bool SetAccounted(T& field, T v);
    ListView* owner_ = nullptr;
    int index_ = 0;
    std::string text_, key_, tag_;
    std::vector<std::string> subItems_;
    int smallIcon_ = 0, stateImage_ = 0, indent_ = 0;
    bool selected_ = false, checked_ = false, bold_ = false;
};

// Told of each run of rows as it comes or goes and of each row as it
// changes, so a view follows the list in time that grows with what changed.
// With such an observer the list tells row changes only here; its own state
// (columns, current row, top row, images) still comes through ControlObserver.
class ListRowObserver {
public:
    virtual ~ListRowObserver() = default;
    // `count` rows now stand from `index` on (1-based); the rows that stood
    // there moved down by `count`.
    virtual void RowsInserted(int index, int count) = 0;
    // The `count` rows that stood from `index` on are gone; the rows after
    // them moved up by `count`. The current row or the top row may have
    // changed with them.
    virtual void RowsRemoved(int index, int count) = 0;
    // A row's own state changed: text, sub-items, icon, state image, indent,
    // check or bold.
    virtual void RowChanged(const ListItem& item) = 0;
    // A row was selected or deselected, and nothing else of it changed; told
    // as RowChanged unless the observer has less to do for it.
    virtual void RowSelectionChanged(const ListItem& item) { RowChanged(item); }
    // Every row is gone.
    virtual void RowsCleared() = 0;
};

struct ColumnHeader {
    std::string text;
    int width = 1440;
};

enum MouseButton { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
// Where a hit test found the point: on no row, on a row's state image (or its
// check box), on its small icon, or elsewhere on the row.
enum ListHitFlags { lvhtNowhere = 1, lvhtOnItemIcon = 2, lvhtOnItemLabel = 4, lvhtOnItemStateIcon = 8 };

enum ShiftState { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// Key codes of the keys that move through a list.
enum KeyCodes : int16_t {
    vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36, vbKeyUp = 38, vbKeyDown = 40
};

// The places in a row, in twips from the control's left edge: from the left the
// indent (Indent image widths; a negative indent counts as none), the state
// image (when the list has state images or check boxes, or a row names one),
// the small icon (when it has small icons, or a row names one), then the text.
struct RowLayout {
    int stateLeft = 0, stateWidth = 0;
    int iconLeft = 0, iconWidth = 0;
    int textLeft = 0;
};

class ListView : public Control {
public:
    ListView(Container* parent, std::string name) : Control(parent, std::move(name), ControlKind::ListView) {}

    // Columns.
    void AddColumn(std::string text, int width = 1440);
    // The width of column `index` (1-based), in twips.
    void SetColumnWidth(int index, int width);
    const std::vector<ColumnHeader>& ColumnHeaders() const { return columns_; }

    // Rows. Add with index 0 (or past the end) appends; otherwise inserts at index.
    ListItem& Add(int index = 0, std::string key = {}, std::string text = {}, int smallIcon = 0);
    // Inserts `count` rows so that the first stands at `index` (1..Count+1):
    // `fill` sets up each new row (its number within the run, from 1) before
    // the list counts it, and views are told of the run once.
    void AddRows(int index, int count, const std::function<void(ListItem& row, int number)>& fill);
    void Remove(int index);
    // Removes the rows index..index+count-1, telling views once.
    void RemoveRows(int index, int count);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    ListItem& Item(int index);               // 1-based; throws when out of range
    const ListItem& Item(int index) const;

    // The selected row nearest the top, or nullptr when none is selected. The
    // list keeps it as rows are selected; only when that row was deselected or
    // removed, or selected rows came in, is it looked for again, from the top.
    ListItem* FirstSelectedRow();
    // How many rows are selected, without a walk of the list.
    int SelectedCount() const { return selectedCount_; }
    // The list keeps the rows whose small icon lies in first..last, so that
    // RowsWithTrackedIcon answers without a walk of the list. The rows already
    // there are looked at when the range changes; asking again for the same
    // range costs nothing.
    void TrackSmallIcons(int first, int last);
    // Those rows, top to bottom.
    std::vector<ListItem*> RowsWithTrackedIcon();

    // The current row (focus), separate from the selection; nullptr when none.
    ListItem* SelectedItem();
    void SetSelectedItem(ListItem* item);

    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v) { multiSelect_ = v; }
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool v) { Update(checkboxes_, v); }
    bool LabelEdit() const { return labelEdit_; }
    void SetLabelEdit(bool v) { labelEdit_ = v; }

    // The image lists rows draw from: SmallIcon indexes SmallIcons, StateImage
    // indexes StateIcons (0 shows none). The lists are the window's and outlive
    // the list view. For an index without a picture the view draws a stand-in
    // (a boxed plus or minus for state images 1 and 2, a tinted disc for icons).
    const ImageList* SmallIcons() const { return smallIcons_; }
    void SetSmallIcons(const ImageList* list);
    const ImageList* StateIcons() const { return stateIcons_; }
    void SetStateIcons(const ImageList* list);
    // The width in twips of one image (small icon, state image, indent step).
    int ImageWidth() const;
    RowLayout Layout(const ListItem& item) const;

    // The first row shown at the top (1-based); rows above it are scrolled away.
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int index);

    // Row height in twips, for hit tests and the view.
    static constexpr int kRowHeight = 255;
    static constexpr int kHeaderHeight = 300;
    // The row at a point (twips, relative to the control), or nullptr.
    ListItem* HitTest(int x, int y);
    // The same, telling where on the row the point lies (ListHitFlags).
    ListItem* HitTest(int x, int y, int& flags);

    // Views that follow the rows one by one.
    void AddRowObserver(ListRowObserver* o) { rowObservers_.push_back(o); }
    void RemoveRowObserver(ListRowObserver* o);

    Event<ListItem&> ItemClick;
    Event<> Click;
    Event<> DblClick;
    Event<int, int, int, int> MouseDown;  // Button, Shift, x, y
    Event<int, int, int, int> MouseUp;
    Event<int16_t&, int> KeyDown;         // KeyCode by reference, Shift
    Event<int16_t&, int> KeyUp;
    Event<ListItem&> ItemCheck;
    Event<bool&> BeforeLabelEdit;                 // Cancel
    Event<bool&, std::string&> AfterLabelEdit;    // Cancel, NewString

    // The operator's actions.
    // A click on a row: with ctrl it toggles the row in the selection, with
    // shift (the left button, a multiple-selection list) it selects the rows
    // from the one where the selection started to this one, as Shift with the
    // arrow keys does, otherwise it selects only that row, except that another
    // button than the left one on a selected row keeps the selection; the row
    // becomes current; MouseDown, ItemClick, Click and MouseUp run in the
    // platform's order.
    void UserClickItem(int index, int button = vbLeftButton, int shift = 0);
    // A press of a mouse button at a point (twips, relative to the control): on
    // a row's check box it toggles the check (ItemCheck); elsewhere on a row it
    // is a click on that row at that point; off the rows only MouseDown, Click
    // and MouseUp run.
    void UserClickAt(int x, int y, int button = vbLeftButton, int shift = 0);
    void UserDoubleClickItem(int index);
    void UserCheckItem(int index, bool checked);
    // A key press: KeyDown, then (unless a handler set the code to 0) the
    // arrow keys, Page Up/Down, Home and End move the current row, selecting
    // only it; with Shift the selection reaches from the row where it started
    // to the new current row, with Ctrl only the current row moves. When the
    // current row changed, ItemClick runs for it, as for a click.
    void UserKeyDown(int16_t keyCode, int shift = 0);
    void UserKeyUp(int16_t keyCode, int shift = 0);
    // Label editing: BeforeLabelEdit may cancel; AfterLabelEdit may cancel or
    // change the new text. Returns whether the row's text changed.
    bool UserEditLabel(int index, std::string newText);
    // The same in two steps, for a view with its own editor: the start makes
    // the row current and asks BeforeLabelEdit (false: no editing); the end
    // asks AfterLabelEdit and stores the text unless cancelled.
    bool UserBeginLabelEdit(int index);
    bool UserEndLabelEdit(int index, std::string newText);
    // Code starts editing the current row's text, whatever LabelEdit says:
    // BeforeLabelEdit may cancel; otherwise a view opens its editor on the row,
    // and the edit ends as the operator's does (UserEndLabelEdit). Returns
    // whether editing began (false also without a current row).
    bool StartLabelEdit();
    // Grows with each edit StartLabelEdit began, so a view knows to open its editor.
    long EditStamp() const { return editStamp_; }

private:
    friend class ListItem;
    void ClickRow(ListItem& item, int button, int shift, int x, int y);
    bool AskBeforeLabelEdit(ListItem& item);
    void MoveByKey(int16_t keyCode, int shift);
    // Selects only the rows from the anchor (set to `from`, else to `to`, when
    // there is none) to `to`.
    void SelectRange(ListItem* from, ListItem& to);
    // Whether the row is still one of the list's (a handler may have removed it).
    bool Holds(const ListItem* item) const;
    // Rows know their place; a row inserted or removed inside the list marks
    // the places after it stale, and they are counted again once, when next asked.
    void MarkIndexesStale(int from) { staleFrom_ = staleFrom_ == 0 ? from : std::min(staleFrom_, from); }
    void RenumberIfStale();
    void ItemChanged(const ListItem& item);
    void ItemSelectionChanged(const ListItem& item);
    // A row comes (+1) into the list or leaves it (-1), or is about to change
    // (-1) and has changed (+1): how many rows name a state image, and a small
    // icon (the row layout keeps a slot for either once any row names one),
    // the selected rows' count and first row and the rows with a tracked icon
    // follow it. Selecting a row costs a comparison, not a set's upkeep, so
    // every row of a long list is selected quickly.
    void Account(ListItem& item, int sign);
    bool TracksIcon(int icon) const { return icon >= trackedIconFirst_ && icon <= trackedIconLast_; }
    std::vector<ColumnHeader> columns_;
    std::vector<std::unique_ptr<ListItem>> items_;
    std::vector<ListRowObserver*> rowObservers_;
    int staleFrom_ = 0;
    int rowsWithStateImage_ = 0, rowsWithIcon_ = 0;
    std::unordered_set<ListItem*> rowsWithTrackedIcon_;
    int selectedCount_ = 0;
    // The selected row nearest the top, or nullptr when not known.
    ListItem* firstSelected_ = nullptr;
    int trackedIconFirst_ = 1, trackedIconLast_ = 0;
    ListItem* current_ = nullptr;
    ListItem* anchor_ = nullptr;  // where a Shift selection starts
    const ImageList* smallIcons_ = nullptr;
    const ImageList* stateIcons_ = nullptr;
    int topIndex_ = 1;
    long editStamp_ = 0;
    bool multiSelect_ = false, checkboxes_ = false, labelEdit_ = false;
};

}  // namespace forms
