// The schedule list LVFiles: one row per line, the songs of an expanded play
// group indented below it. Every line enters the schedule through AddFile,
// which inserts the line and its row together and keeps the row tags, the
// pending plays and the group in season in step.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/editor/new_line.h"
#include "app/engine/scan.h"
#include "app/shell/frm_main.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/forms/ui.h"
#include "platform/msg/loop.h"
#include "platform/oa/date.h"

namespace campanor {

bool ContainsBold(const std::string& path) {
    for (size_t at = path.find('<'); at != std::string::npos && at + 2 < path.size(); at = path.find('<', at + 1))
        if ((path[at + 1] == 'b' || path[at + 1] == 'B') && path[at + 2] == '>') return true;
    return false;
}

std::unique_ptr<ScheduleItem> NewLine(const std::string& path) {
    auto item = std::make_unique<ScheduleItem>();
    item->Filepath = path;
    item->StartDate = oa::Today().Value();
    item->EndDate = kDefaultEndDate;
    item->Volume = 100;
    item->PlayCount = 1;
    for (int16_t d = 0; d < 7; ++d) item->SetDayChecked(d, true);
    item->OutsideSpeaker = g_settings.OutsideSpeakerEnabledAsDefault;
    item->InsideSpeaker = g_settings.InsideSpeakerEnabledAsDefault;
    return item;
}

void AskDuration(FrmMain& main, const std::string& path, int32_t line, int32_t song) {
    if (PlayerProxy* player = main.PlayerIfPresent()) player->RequestDuration(path, line, song);
}

void FrmMain::RetagRows(int first, int last, int delta) {
    for (int r = first; r <= last; ++r) {
        int n = GetScheduleIndex(r);
        int m = GetScheduleSubIndex(r);
        LVFiles.Item(r).SetTag(RowTag(n + delta, m));
    }
}

ScheduleItem& FrmMain::AddFile(const std::string& strPath, std::unique_ptr<ScheduleItem> item,
                               int16_t iInsertAfterIndex, int iInsertAfterIndexLV, bool bExpandFolder) {
    g_secondsSinceSave = 0;
    int row = iInsertAfterIndexLV + 1;
    forms::ListItem& li = LVFiles.Add(row, {}, GetFileTitle(strPath), kIconLineNoTime);
    RetagRows(row + 1, LVFiles.Count(), +1);
    if (!item) item = NewLine(strPath);
    ScheduleItem* line = item.get();
    long position;
    if (g_playlist.Empty()) {
        position = 1;
        g_playlist.Add(std::move(item));
    } else {
        position = iInsertAfterIndex + 1;
        g_playlist.Insert(position, std::move(item));
    }
    // Entries queued for the lines that moved down follow them.
    ShiftPendingPlaysForInsert(static_cast<int32_t>(position));
    ShowLineRow(li, *line, position, bExpandFolder);
    return *line;
}

void FrmMain::ShowLineRow(forms::ListItem& li, ScheduleItem& line, long position, bool bExpandFolder) {
    // The tag and the length request name the position the line really took.
    li.SetTag("Index:" + std::to_string(position));
    if (line.Duration > 0) {
        li.SetSubItems(1, FormatMinSecOf(line.Duration));
    } else {
        AskDuration(*this, line.Filepath, static_cast<int32_t>(position), 0);
    }
    if (line.StartTimeValid)
        li.SetSmallIcon(line.IsFolder ? kIconGroup + 1 : kIconLine);
    else
        li.SetSmallIcon(line.IsFolder ? kIconGroup : kIconLineNoTime);
    li.SetBold(ContainsBold(line.Filepath));
    if (line.SubItemCount() > 0) {
        if (bExpandFolder) {
            AddSubItemsOfLVItem(li.Index(), true);
        } else {
            li.SetIndent(-1);
            li.SetStateImage(kStateCollapsed);
            for (int m = 1; m <= line.SubItemCount(); ++m) {
                ScheduleItem& song = line.SubItems(m);
                if (song.Duration == 0) AskDuration(*this, song.Filepath, static_cast<int32_t>(position), m);
            }
        }
    }
}

namespace {

// Whether `held` and `more` stay within `most`; when not, says so, with what
// still fits when something does ("Only 2 more lines can be added.").
bool HasRoom(long held, long more, long most, const std::string& full, const char* one, const char* many) {
    if (held + more <= most) return true;
    std::string text = full;
    if (const long left = most - held; left > 0) {
        std::string count = std::to_string(left);
        for (int at = static_cast<int>(count.size()) - 3; at > 0; at -= 3) count.insert(static_cast<size_t>(at), ",");
        text += " Only " + count + " more " + (left == 1 ? one : many) + " can be added.";
    }
    forms::MsgBox(text, forms::vbOKOnly | forms::vbExclamation);
    return false;
}

}  // namespace

bool FrmMain::ScheduleHasRoomFor(long lines) {
    return HasRoom(g_playlist.Count(), lines, kMostLines, "The schedule is full: it holds at most 32,767 lines.", "line",
                   "lines");
}

bool FrmMain::GroupHasRoomFor(const ScheduleItem& group, long songs) {
    return HasRoom(group.SubItemCount(), songs, kMostSongs, "The play group is full: it holds at most 32,767 songs.",
                   "song", "songs");
}

void FrmMain::RemoveItem(int iIndexLV) {
    int16_t n = GetScheduleIndex(iIndexLV);
    int16_t m = GetScheduleSubIndex(iIndexLV);
    ScheduleItem& item = GetItem(iIndexLV);
    if (m > 0) {
        int last = RemoveSongRows(iIndexLV, n, m, 1);
        for (int r = iIndexLV; r <= last && r <= LVFiles.Count(); ++r)
            LVFiles.Item(r).SetTag(RowTag(n, GetScheduleSubIndex(r) - 1));
        return;
    }
    ScheduleItem* line = &item;
    if (line->SubItemCount() > 0) {
        // A command run during the collapse may have removed the line (the
        // second click of a double click on Remove): it is then left alone.
        iIndexLV = CollapseGroupRow(*line, iIndexLV);
        if (iIndexLV == 0) return;
        n = static_cast<int16_t>(g_playlist.PositionOf(line));
    }
    RemoveLineRows(iIndexLV, n, 1);
    RetagRows(iIndexLV, LVFiles.Count(), -1);
    RemovePendingPlay(n);
}

void FrmMain::RemoveLineRows(int iIndexLV, int16_t n, int count) {
    for (int k = 0; k < count; ++k) {
        const ScheduleItem* line = &g_playlist(n + k);
        // Commands further out that wait on this line find it gone.
        std::replace(m_linesInUse.begin(), m_linesInUse.end(), line, static_cast<const ScheduleItem*>(nullptr));
        // The played item is forgotten only once nothing can start it.
        ForgetPlayedItem(*line);
    }
    g_playlist.RemoveRun(n, count);
    LVFiles.RemoveRows(iIndexLV, count);
}

int FrmMain::RemoveSongRows(int iIndexLV, int16_t n, int16_t m, int count) {
    ScheduleItem& line = g_playlist(n);
    for (int k = 0; k < count; ++k) ForgetPlayedItem(line.SubItems(m + k));
    line.SubItems.RemoveRun(m, count);
    LVFiles.RemoveRows(iIndexLV, count);
    return iIndexLV + line.SubItemCount() - m;
}

int FrmMain::CollapseGroupRow(const ScheduleItem& group, int row) {
    // The collapse lets pending messages run: a tick there may start the
    // group, and a command there may remove it or add and remove rows above
    // it. The group is marked while they run and then found again where it
    // now stands; a command that expanded it meanwhile has it collapsed again.
    const size_t mark = m_linesInUse.size();
    m_linesInUse.push_back(&group);
    struct Unmark {
        std::vector<const ScheduleItem*>& marks;
        size_t size;
        ~Unmark() { marks.resize(size); }
    } unmark{m_linesInUse, mark};
    for (;;) {
        RemoveSubItemsOfLVItem(row, 0);
        if (m_linesInUse[mark] == nullptr) return 0;
        const long n = g_playlist.PositionOf(&group);
        auto isGroupRow = [&](int r) { return GetScheduleIndex(r) == n && GetScheduleSubIndex(r) == 0; };
        if (row > LVFiles.Count() || !isGroupRow(row)) {
            row = 0;
            for (int r = 1; r <= LVFiles.Count() && row == 0; ++r)
                if (isGroupRow(r)) row = r;
            if (row == 0) return 0;
        }
        if (row == LVFiles.Count() || LVFiles.Item(row + 1).Indent() <= 0) return row;
    }
}

void FrmMain::ForgetPlayedItem(const ScheduleItem& item) {
    // The group being played holds its songs by reference; a song or group
    // that leaves the schedule leaves the song queue with it.
    auto gone = [&](const ScheduleItem* queued) {
        return queued == &item || item.SubItems.PositionOf(queued) > 0;
    };
    std::erase_if(m_folderPlaylist, gone);
    if (m_folderItem == &item) m_folderItem = nullptr;
}

void FrmMain::RemoveAllSelected() {
    // The rows selected as the command starts go, from the top down, as if
    // each were removed in turn (the first selected row, then the first of
    // those left). Rows are known by the line or song they show: removing a
    // group lets pending messages run, and a row the operator selects then
    // is left alone, while a chosen row that he deselects then still goes.
    std::unordered_set<const ScheduleItem*> chosen;
    for (int r = 1; r <= LVFiles.Count(); ++r)
        if (LVFiles.Item(r).Selected()) chosen.insert(&GetItem(r));
    // The rows below a removed line move up one line number, and the later
    // songs of a group one song number below a removed song; rather than
    // re-tag them for each run of removed rows, the rows from `from` on are
    // known to lie `delta` line numbers too high (and the song rows
    // `songsFrom` to `songsLast` `songsDelta` song numbers), and are re-tagged
    // once, when rows of another kind or the end come. A group is removed
    // with every tag in place, since its removal lets pending messages run.
    // Rows above a removed row were not chosen, and while no message runs the
    // search for the next chosen row goes on from there.
    int from = 0, delta = 0;
    int songsFrom = 0, songsLast = 0, songsDelta = 0;
    int16_t songsLine = 0;
    // The line and song numbers a row stands for, its tag read as re-tagged.
    auto numbersOf = [&](int r) {
        int n = GetScheduleIndex(r), m = GetScheduleSubIndex(r);
        if (from > 0 && r >= from) n += delta;
        if (songsFrom > 0 && r >= songsFrom && r <= songsLast) m += songsDelta;
        return std::pair<int16_t, int16_t>(static_cast<int16_t>(n), static_cast<int16_t>(m));
    };
    auto isChosen = [&](int r) {
        auto [n, m] = numbersOf(r);
        const ScheduleItem& line = g_playlist(n);
        return chosen.count(m > 0 ? &line.SubItems(m) : &line) > 0;
    };
    auto retagSongs = [&](int first, int last) {
        for (int r = first; r <= last && r <= LVFiles.Count(); ++r)
            LVFiles.Item(r).SetTag(RowTag(songsLine, GetScheduleSubIndex(r) + songsDelta));
    };
    auto settleSongs = [&] {
        if (songsFrom > 0) retagSongs(songsFrom, songsLast);
        songsFrom = songsLast = songsDelta = 0;
    };
    auto settleLines = [&] {
        if (from > 0) RetagRows(from, LVFiles.Count(), delta);
        from = delta = 0;
    };
    // How many chosen rows from `found` on show the numbers that `next` gives
    // for each step down (and pass `fits`).
    auto runFrom = [&](int found, auto next, auto fits) {
        int count = 1;
        while (found + count <= LVFiles.Count() && numbersOf(found + count) == next(count) && fits(count) &&
               isChosen(found + count))
            ++count;
        return count;
    };
    int searchFrom = 1;
    for (;;) {
        int found = 0;
        for (int r = searchFrom; r <= LVFiles.Count() && found == 0; ++r)
            if (isChosen(r)) found = r;
        if (found == 0) break;
        searchFrom = found;
        // Named copies, not a structured binding: the lambdas below capture them.
        const auto numbers = numbersOf(found);
        const int16_t n = numbers.first, m = numbers.second;
        if (m > 0) {
            // The chosen songs of the group that follow this one go with it.
            const int count = runFrom(
                found, [&](int k) { return std::pair<int16_t, int16_t>(n, static_cast<int16_t>(m + k)); },
                [](int) { return true; });
            const bool sameRun = songsFrom > 0 && found <= songsLast;
            if (!sameRun) settleSongs();
            settleLines();
            for (int k = 0; k < count; ++k) chosen.erase(&g_playlist(n).SubItems(m + k));
            const int last = RemoveSongRows(found, n, m, count);
            // The songs between the last removed run and this one are done moving.
            if (sameRun) retagSongs(songsFrom, found - 1);
            songsFrom = found;
            songsLast = last;
            songsLine = n;
            songsDelta -= count;
            continue;
        }
        settleSongs();
        if (g_playlist(n).SubItemCount() == 0) {
            // The chosen lines without songs that follow this one go with it.
            const int count = runFrom(
                found, [&](int k) { return std::pair<int16_t, int16_t>(static_cast<int16_t>(n + k), 0); },
                [&](int k) { return g_playlist(n + k).SubItemCount() == 0; });
            for (int k = 0; k < count; ++k) chosen.erase(&g_playlist(n + k));
            RemoveLineRows(found, n, count);
            // The rows between the last removed run and this one are done moving.
            if (from > 0) RetagRows(from, found - 1, delta);
            from = found;
            delta -= count;
            // Each line of the run was removed from position n in turn.
            for (int k = 0; k < count; ++k) RemovePendingPlay(n);
        } else {
            settleLines();
            const ScheduleItem& group = g_playlist(n);
            chosen.erase(&group);
            for (const auto& song : group.SubItems) chosen.erase(song.get());
            RemoveItem(found);
            searchFrom = 1;
        }
    }
    settleSongs();
    settleLines();
    LabelFileTitle.SetCaption("");
    for (auto& box : TextTime) box->SetText("");
    for (auto& day : CheckDay) day->SetValue(0);
    SeasonStart.SetText("");
    SeasonDayStart.SetText("");
    SeasonEnd.SetText("");
    SeasonDayEnd.SetText("");
    LockPaneUnlessEditsReachALine();
}

void FrmMain::AddSubItemsOfLVItem(int iIndexLVItem, bool bScanForDuration) {
    forms::ListItem& group = LVFiles.Item(iIndexLVItem);
    if (group.SmallIcon() == kIconGroup || group.SmallIcon() == kIconGroup + 1)
        group.SetSmallIcon(group.SmallIcon() + 2);
    group.SetIndent(-1);
    group.SetStateImage(kStateExpanded);
    int16_t n = GetScheduleIndex(iIndexLVItem);
    ScheduleItem& line = g_playlist(n);
    // The song rows go in as one run, each made whole before the list shows it.
    LVFiles.AddRows(iIndexLVItem + 1, line.SubItemCount(), [&](forms::ListItem& row, int m) {
        const ScheduleItem& song = line.SubItems(m);
        row.SetText(GetFileTitle(song.Filepath));
        row.SetSmallIcon(kIconLineNoTime);
        row.SetSubItems(1, FormatMinSecOf(song.Duration));
        row.SetTag(RowTag(n, m));
        row.SetIndent(1);
        row.SetStateImage(kStateSong);
    });
    if (bScanForDuration)
        for (int m = 1; m <= line.SubItemCount(); ++m) AskDuration(*this, line.SubItems(m).Filepath, n, m);
}

void FrmMain::RemoveSubItemsOfLVItem(int iIndexLVItem, int32_t iIndent) {
    forms::ListItem& group = LVFiles.Item(iIndexLVItem);
    if (group.SmallIcon() == kIconGroup + 2 || group.SmallIcon() == kIconGroup + 3)
        group.SetSmallIcon(group.SmallIcon() - 2);
    CollapseListItem(iIndexLVItem - 1, iIndent);
}

void FrmMain::CollapseListItem(int item, int level) {
    // `item` counts from 0, as the list view's own item numbers do. The rows
    // below it indented deeper than `level` go as one run.
    forms::ListItem& group = LVFiles.Item(item + 1);
    group.SetIndent(level);
    group.SetStateImage(kStateCollapsed);
    int last = item + 1;
    while (last < LVFiles.Count() && LVFiles.Item(last + 1).Indent() > level) ++last;
    LVFiles.RemoveRows(item + 2, last - (item + 1));
    // The callers (Remove Line, a song moved, the group's icon) go on using this
    // window afterwards: a close of the program asked while messages run here
    // waits, and runs from the loop.
    forms::PumpingStep step;
    msg::DoEvents();
}

int32_t FrmMain::GetSelectedCount() { return LVFiles.SelectedCount(); }

void FrmMain::EnableDisableDurationTextField() {
    if (GetSelectedCount() > 1) TxtDuration.SetEnabled(false);
}

void FrmMain::LVFiles_MouseDown(int button, int shift, int x, int y) {
    int part = 0;
    forms::ListItem* hit = LVFiles.HitTest(x, y, part);
    if (button == forms::vbRightButton) {
        if (hit) {
            if (GetSelectedCount() == 1 && shift != forms::vbCtrlMask)
                for (int r = 1; r <= LVFiles.Count(); ++r) LVFiles.Item(r).SetSelected(false);
            hit->SetSelected(true);
            // The list makes the row current only once this handler has
            // returned; the menu's commands (Move, Play) act on the current
            // row, so it is made current here, before the menu shows.
            LVFiles.SetSelectedItem(hit);
        }
        // With the scheduler on, play groups and comments take no commands
        // from the menu: they are deselected, and the menu shows only when
        // none had to be.
        bool deselected = false;
        if (SchedulerEnabled()) {
            for (int r = 1; r <= LVFiles.Count(); ++r) {
                forms::ListItem& row = LVFiles.Item(r);
                if (!row.Selected()) continue;
                const std::string& path = GetItem(r).Filepath;
                if (path.rfind(kFolderPrefix, 0) == 0 || path.rfind(kCommentPrefix, 0) == 0) {
                    row.SetSelected(false);
                    deselected = true;
                }
            }
        }
        if (!deselected) PopupMenu(mnuLVFiles);
        return;
    }
    if (button == forms::vbLeftButton && hit) {
        // Only a click on a group's icon toggles it, as the list view's own
        // hit test places the icon (after the indent and the state image).
        if (part != forms::lvhtOnItemIcon) return;
        int row = hit->Index();
        if (GetItem(row).IsFolder) {
            if (hit->StateImage() == kStateCollapsed)
                AddSubItemsOfLVItem(row, false);
            else
                RemoveSubItemsOfLVItem(row, 0);
        }
    }
}

void FrmMain::LVFiles_MouseUp(int button, int shift, int x, int y) {
    try {
        EnableDisableDurationTextField();
        if (!LVFiles.HitTest(x, y)) {
            for (int r = 1; r <= LVFiles.Count(); ++r) LVFiles.Item(r).SetSelected(false);
            LVFiles.SetSelectedItem(nullptr);
        }
        LockPaneUnlessEditsReachALine();
    } catch (...) {
    }
}

void FrmMain::LVFiles_ItemClick(forms::ListItem& item) {
    int row = item.Index();
    int16_t n = GetScheduleIndex(row);
    int16_t m = GetScheduleSubIndex(row);
    if (SchedulerEnabled())
        for (int r = 1; r <= LVFiles.Count(); ++r) LVFiles.Item(r).SetSelected(false);
    ShowSelectedItemSchedule(n, m);
}

void FrmMain::LVFiles_DblClick() { PlaySelected(); }

void FrmMain::LVFiles_KeyDown(int16_t& keyCode, int shift) {
    bool ctrl = (shift & forms::vbCtrlMask) != 0;
    bool shiftKey = (shift & forms::vbShiftMask) != 0;
    if (keyCode == 65 && ctrl) {
        for (int r = 1; r <= LVFiles.Count(); ++r) LVFiles.Item(r).SetSelected(true);
        LockPaneUnlessEditsReachALine();
    } else if (keyCode == 67 && ctrl) {
        mnuCopy_Click();
    } else if (keyCode == 86 && ctrl) {
        mnuPaste_Click();
    } else if (keyCode == 68 && ctrl && shiftKey) {
        forms::Forms::Get<FrmDiagnostics>().Show(false);
    }
}

void FrmMain::LVFiles_KeyUp() {
    EnableDisableDurationTextField();
    LockPaneUnlessEditsReachALine();
}

}  // namespace campanor
