// The operator's commands on the schedule list: adding files to the schedule
// or into a play group, the season line, the play-group window, removing,
// moving a line or song one place, copying and pasting, renaming.
#include <algorithm>
#include <string>

#include "app/editor/frm_add_folder.h"
#include "app/editor/frm_rename.h"
#include "app/editor/new_line.h"
#include "app/editor/open_file_dialog.h"
#include "app/engine/scan.h"
#include "app/shell/frm_main.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"

namespace campanor {

namespace {


// The prefix of a line that can be renamed ("" for none), tested in this order.
std::string RenamePrefix(const std::string& filepath) {
    for (std::string prefix : {std::string(kSeasonPrefix), std::string(kFolderPrefix), std::string(kCommentPrefix) + "<b>"})
        if (filepath.compare(0, prefix.size(), prefix) == 0) return prefix;
    return {};
}

void Forget(ScheduleItem& item) {
    item.PlayedAccordingToSchedule = false;
    item.DurationVolatile = 0;
    for (const auto& song : item.SubItems) Forget(*song);
}

}  // namespace

// --- Adding files ---

void FrmMain::mnuAddFiles_Click() {
    forms::ListItem* current = LVFiles.SelectedItem();
    if (current) {
        int row = current->Index();
        if (GetScheduleSubIndex(row) == 0 && GetItem(row).IsFolder) {
            AddFilesFromExplorer(row, GetScheduleIndex(row));
            return;
        }
    }
    AddFilesFromExplorer(0, 0);
}

void FrmMain::AddFilesFromExplorer(int iItemLVIndex, int16_t iItemFolderIndex) {
    // A full schedule or group is said before the dialog, and again when the
    // files chosen would pass its limit: then none is added, nothing is saved.
    auto hasRoom = [&](long count) {
        return iItemFolderIndex != 0 ? GroupHasRoomFor(g_playlist(iItemFolderIndex), count) : ScheduleHasRoomFor(count);
    };
    if (!hasRoom(1)) return;
    auto chosen = ChooseSoundFiles(*this, PreviewPanel());
    if (!chosen) return;  // cancelled: nothing changes, nothing is saved
    if (!chosen->empty()) {
        if (!hasRoom(static_cast<long>(chosen->size()))) return;
        for (const auto& path : *chosen) {
            if (iItemFolderIndex != 0)
                AddSubItemToItemFromPath(iItemLVIndex, iItemFolderIndex, path);
            else
                AddFile(path, nullptr, static_cast<int16_t>(g_playlist.Count()), LVFiles.Count(),
                        true);
        }
        ScanSchedule();
    }
    SaveSettings();
}

void FrmMain::AddSubItemToItemFromPath(int iItemIndexLV, int16_t iItemIndex, const std::string& strPath) {
    ScheduleItem& group = g_playlist(iItemIndex);
    group.AddSubItem(NewLine(strPath));
    int count = group.SubItemCount();
    if (LVFiles.Item(iItemIndexLV).StateImage() == kStateExpanded) {
        forms::ListItem& row = LVFiles.Add(iItemIndexLV + count, {}, GetFileTitle(strPath), kIconLineNoTime);
        row.SetIndent(1);
        row.SetStateImage(kStateSong);
        row.SetSubItems(1, FormatMinSecOf(0));
        row.SetTag(RowTag(iItemIndex, count));
    }
    AskDuration(*this, strPath, iItemIndex, count);
}

ScheduleItem& FrmMain::AddSubItemToItemFromItem(std::unique_ptr<ScheduleItem> item, int16_t iParentItemIndex,
                                                int iLVParentIndex, int16_t iInsertAfterIndex) {
    ScheduleItem& song = g_playlist(iParentItemIndex).SubItems.Insert(iInsertAfterIndex + 1, std::move(item));
    RedrawGroupRows(iLVParentIndex);
    return song;
}

int FrmMain::RedrawGroupRows(int iLVParentIndex) {
    if (LVFiles.Item(iLVParentIndex).StateImage() == kStateCollapsed) return iLVParentIndex;
    int row = CollapseGroupRow(GetItem(iLVParentIndex), iLVParentIndex);
    if (row != 0) AddSubItemsOfLVItem(row, false);
    return row;
}

void FrmMain::AddSeasonLine() {
    if (!ScheduleHasRoomFor(1)) return;
    std::string path = std::string(kSeasonPrefix) + "Play Active Seasonal Group";
    AddFile(path, NewLine(path), static_cast<int16_t>(g_playlist.Count()), LVFiles.Count(), true);
}

void FrmMain::DefineGroup() {
    if (!ScheduleHasRoomFor(1)) return;
    forms::Forms::Get<FrmAddFolder>().Show(true, this);
}

// --- Removing and playing ---

void FrmMain::mnuRemove_Click() { RemoveAllSelected(); }
void FrmMain::mnuRemovePopop_Click() { RemoveAllSelected(); }
void FrmMain::mnuPlay_Click() { PlaySelected(); }

// --- Moving ---

void FrmMain::mnuMoveUp_Click() { MoveSelected(-1); }
void FrmMain::mnuMoveDown_Click() { MoveSelected(+1); }

void FrmMain::CollapseAllGroups() {
    for (int r = 1; r <= LVFiles.Count(); ++r)
        if (LVFiles.Item(r).StateImage() == kStateExpanded && GetScheduleSubIndex(r) == 0 && GetItem(r).IsFolder)
            RemoveSubItemsOfLVItem(r, 0);
}

void FrmMain::MoveSelected(int direction) {
    forms::ListItem* current = LVFiles.SelectedItem();
    if (!current) return;
    // A line moves past whole lines only: with every group collapsed each row
    // is one line, and no song row's tag is passed over.
    if (GetScheduleSubIndex(current->Index()) == 0) CollapseAllGroups();
    current = LVFiles.SelectedItem();
    if (!current) return;
    int row = current->Index();
    ChangeItemPosition(row, row + direction);
}

void FrmMain::ChangeItemPosition(int IndexCurrentLV, int IndexNewLV) {
    int cur = IndexCurrentLV, next = IndexNewLV, count = LVFiles.Count();
    if ((cur == count && next > cur) || next > count + 1 || next == cur || (next <= 1 && cur == 1) || next <= 0) return;
    int n = GetScheduleIndex(IndexCurrentLV), m = GetScheduleSubIndex(IndexCurrentLV);
    int tn, tm;
    if (next == count + 1) {
        tn = static_cast<int>(g_playlist.Count()) + 1;
        tm = 0;
    } else {
        tn = GetScheduleIndex(IndexNewLV);
        tm = GetScheduleSubIndex(IndexNewLV);
    }
    if (m > 0 && tn <= 0) return;

    if (m > 0) {
        // A song moves only among the songs of its group.
        int parent = cur - m;
        if (next == parent || tm == 0 || tn != n) return;
        g_playlist(n).SubItems.Move(m, tm);
        // The redraw lets messages run: the group's row is read again.
        parent = RedrawGroupRows(parent);
        if (parent == 0) return;
        next = parent + tm;
    } else {
        // A line moves past whole lines only (the move commands collapse the
        // groups first).
        if (tm != 0) return;
        // The line object itself moves, with its queued flag; its pending plays
        // follow it and a group being played keeps its song queue.
        int to = std::min(tn, static_cast<int>(g_playlist.Count()));
        g_playlist.Move(n, to);
        MovePendingPlays(n, to);
        g_secondsSinceSave = 0;
        LVFiles.Remove(cur);
        forms::ListItem& row = LVFiles.Add(next, {}, GetFileTitle(g_playlist(to).Filepath), kIconLineNoTime);
        ShowLineRow(row, g_playlist(to), to, false);
        if (next > cur)
            RetagRows(cur, next - 1, -1);
        else
            RetagRows(next + 1, cur, +1);
    }
    forms::ListItem& moved = LVFiles.Item(next);
    moved.SetSelected(true);
    LVFiles.SetSelectedItem(&moved);
    LockPaneUnlessEditsReachALine();
}

// --- Copy, paste ---

std::unique_ptr<ScheduleItem> FrmMain::CopyItem(const ScheduleItem& item) {
    // A copy is a new line: not queued, and its length is asked for afresh.
    auto copy = item.Clone();
    Forget(*copy);
    return copy;
}

void FrmMain::mnuCopy_Click() {
    ForEachSelectedRow([](int, ScheduleItem& item) { g_clipboard.Add(CopyItem(item)); });
    LVFiles.SetFocus();
}

void FrmMain::mnuPaste_Click() {
    // All of the clipboard or none of it: a refused paste keeps it.
    if (g_clipboard.Count() == 0 || !ScheduleHasRoomFor(g_clipboard.Count())) return;
    for (long k = g_clipboard.Count(); k > 0; --k) {
        auto item = g_clipboard.Remove(1);
        std::string path = item->Filepath;
        AddFile(path, std::move(item), static_cast<int16_t>(g_playlist.Count()), LVFiles.Count(),
                true);
    }
}

// --- Rename ---

void FrmMain::mnuRename_Click() {
    int row = 0;
    std::string prefix;
    for (int r = 1; r <= LVFiles.Count() && row == 0; ++r) {
        if (!LVFiles.Item(r).Selected()) continue;
        prefix = RenamePrefix(GetItem(r).Filepath);
        if (!prefix.empty()) row = r;
    }
    if (row == 0) return;
    ScheduleItem& item = GetItem(row);
    std::string name = item.Filepath.substr(prefix.size());
    auto& window = forms::Forms::Get<FrmRename>();
    window.Text1.SetText(name);
    g_renameText = name;
    g_renameIndex = row;
    window.Show(true, this);
    // The window is modal: the list and its lines are as they were.
    item.Filepath = prefix + g_renameText;
    LineKeysEdited();
    LabelFileTitle.SetCaption(g_renameText);
    forms::ListItem& li = LVFiles.Item(row);
    li.SetText(GetFileTitle(item.Filepath));
    li.SetBold(ContainsBold(item.Filepath));
    g_secondsSinceSave = 0;
}

}  // namespace campanor
