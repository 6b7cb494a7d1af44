// The CD Reader view: the drive list, the disc's tracks with their lengths,
// the CDDB lookup on the server chosen from the server list and the names it
// brings, and the title box that renames a track. Also the wiring of both
// media views' controls and device events.
#include <string>

#include "app/shell/frm_main.h"
#include "app/shell/handler_guard.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/cd/cd_drive.h"

namespace campanor {

void FrmMain::WireMediaViews() {
    LVCD.ItemClick = [this](forms::ListItem& item) { LVCD_ItemClick(item); };
    LVCD.MouseUp = [this](int b, int s, int x, int y) { LVCD_MouseUp(b, s, x, y); };
    TextTitle.Change = [this] { TextTitle_Change(); };
    mnuSelectAll.Click = [this] { mnuSelectAll_Click(); };
    TBRipper.ButtonClick = [this](forms::ToolbarButton& b) { TBRipper_ButtonClick(b); };
    mnuConvertCD.Click = [this] { TBRipper_ButtonClick(TBRipper.Buttons(1)); };
    TBPlayCD.ButtonClick = [this](forms::ToolbarButton& b) { TBPlayCD_ButtonClick(b); };
    mnuPlayCD.Click = [this] { TBPlayCD_ButtonClick(TBPlayCD.Buttons(1)); };
    mnuPauseCD.Click = [this] { TBPlayCD_ButtonClick(TBPlayCD.Buttons(2)); };
    mnuStopCD.Click = [this] { TBPlayCD_ButtonClick(TBPlayCD.Buttons(3)); };

    CommandRecord.Click = [this] { CommandRecord_Click(); };
    CommandStopRecord.Click = [this] { CommandStopRecord_Click(); };
    TBRecorder.ButtonClick = [this](forms::ToolbarButton& b) { TBRecorder_ButtonClick(b); };
    LVRecordings.MouseUp = [this](int b, int s, int x, int y) { LVRecordings_MouseUp(b, s, x, y); };
    LVRecordings.BeforeLabelEdit = [this](bool& cancel) { LVRecordings_BeforeLabelEdit(cancel); };
    LVRecordings.AfterLabelEdit = [this](bool& cancel, std::string& text) { LVRecordings_AfterLabelEdit(cancel, text); };
    mnuScheduleRec.Click = [this] { ScheduleSelectedRecordings(); };
    mnuPlayRec.Click = [this] { PlaySelectedRecording(); };
    mnuPauseRec.Click = [this] { TBRecorder_ButtonClick(TBRecorder.Buttons(4)); };
    mnuStopRec.Click = [this] { TBRecorder_ButtonClick(TBRecorder.Buttons(5)); };
    mnuRenameRec.Click = [this] { RenameSelectedRecording(); };
    mnuRemoveRec.Click = [this] { RemoveFromRecordingLV(false); };
    mnuDeleteRec.Click = [this] { RemoveFromRecordingLV(true); };
}

// As every device event, each handler runs guarded: no error goes back into
// the device. An error in a step of the rip also fails the track it broke, so
// the job does not wait for an event that will not come.
void FrmMain::AttachMediaDevices() {
    if (auto& sp = devices_.spindel) {
        auto& e = sp->events;
        e.TrackListed = [this](const std::string& name, double length) {
            RunGuarded("Spindel_TrackListed", [&] { Spindel_TrackListed(name, length); });
        };
        e.CDDBQueryStatusUpdate = [this](const std::string& status) {
            RunGuarded("Spindel_CDDBQueryStatusUpdate", [&] { Spindel_CDDBQueryStatusUpdate(status); });
        };
        e.CDDBCDInfoRetrieved = [this](const std::string& artist, const std::string& title, int32_t genre) {
            RunGuarded("Spindel_CDDBCDInfoRetrieved", [&] { Spindel_CDDBCDInfoRetrieved(artist, title, genre); });
        };
        e.TrackNameUpdate = [this](int32_t index, const std::string& name) {
            RunGuarded("Spindel_TrackNameUpdate", [&] { Spindel_TrackNameUpdate(index, name); });
        };
        e.CDInserted = [this](const std::string& drive) {
            RunGuarded("Spindel_CDInserted", [&] { Spindel_CDInserted(drive); });
        };
        e.CDRemoved = [this](const std::string& drive) {
            RunRipStep("Spindel_CDRemoved", [&] { Spindel_CDRemoved(drive); });
        };
        e.TrackExtractionComplete = [this](int32_t index) {
            RunRipStep("Spindel_TrackExtractionComplete", [&] { Spindel_TrackExtractionComplete(index); });
        };
    }
    if (auto& cv = devices_.converter) {
        cv->events.ConversionComplete = [this] {
            RunRipStep("Converter_ConversionComplete", [&] { Converter_ConversionComplete(); });
        };
        cv->events.MessageRaised = [this](const std::string& text) {
            RunRipStep("Converter_MessageRaised", [&] { Converter_MessageRaised(text); });
        };
    }
}

// --- Track list and CDDB -----------------------------------------------------------

void FrmMain::RefreshCD(bool Removed) {
    // The list stays as it is while a rip runs; the refresh follows its end.
    if (m_rip.Running()) {
        m_rip.pendingRefresh = Removed;
        return;
    }
    ClearTrackList();
    if (Removed) return;
    const int drive = ComboDrives.ListIndex();
    if (drive < 0 || !devices_.spindel) return;  // no drive: nothing to list or look up
    Spindel().ListSongsOnCD(drive);
    RefreshCDDB();
}

void FrmMain::ClearTrackList() {
    TextTitle.SetText("");
    LVCD.Clear();
}

void FrmMain::RefreshCDDB() {
    const int drive = ComboDrives.ListIndex();
    if (drive < 0 || g_cddbServers.Count() == 0 || !devices_.spindel) return;
    const CDDBServerItem* chosen = &g_cddbServers(1);
    for (int i = 1; i <= g_cddbServers.Count(); ++i) {
        if (g_cddbServers(i).SelectedForUse) {
            chosen = &g_cddbServers(i);
            break;
        }
    }
    Spindel().CDDBServerInfo(chosen->Address, chosen->CGI, false, "", 0);
    Spindel().GetCDDBNamesOfCD(drive);
}

void FrmMain::Spindel_TrackListed(const std::string& Name, double Length) {
    try {
        forms::ListItem& row = LVCD.Add(0, {}, Name);
        row.SetSubItems(1, FormatMinSec(Length));
    } catch (...) {
    }
}

void FrmMain::Spindel_CDDBQueryStatusUpdate(const std::string& Status) { StatusBar.SetPanelText(2, Status); }

void FrmMain::Spindel_CDDBCDInfoRetrieved(const std::string& Artist, const std::string& Title, int32_t Genre) {
    TextArtist.SetText(Artist);
    TextAlbum.SetText(Title);
    if (!TextArtist.Text().empty() && !TextAlbum.Text().empty() && Genre >= 0 && Genre < ComboGenre.ListCount())
        ComboGenre.SetListIndex(Genre);
}

void FrmMain::Spindel_TrackNameUpdate(int32_t Index, const std::string& NewName) {
    const int row = Index + 1;
    if (row < 1 || row > LVCD.Count()) return;
    forms::ListItem& item = LVCD.Item(row);
    item.SetText(NewName);
    if (item.Selected()) TextTitle.SetText(NewName);
}

void FrmMain::Spindel_CDInserted(const std::string&) { RefreshCD(false); }

// The disc leaving the drive being ripped while a track is extracted ends the
// rip rather than reading silence; the list then stays as it was, so its row
// shows "Aborted", and the next disc's arrival lists that disc. While a track
// is encoded the disc is no longer needed: the encoding goes on, its MP3 is
// kept, and the list is cleared now (the encoding's end then finds no row). A
// disc leaving another drive refreshes the list once the rip has ended.
void FrmMain::Spindel_CDRemoved(const std::string& DriveLetter) {
    if (m_rip.Running() && IsRippingDrive(DriveLetter)) {
        if (m_rip.stage == RipJob::Stage::Extracting) {
            AbortRip();
            return;
        }
        ClearTrackList();
        return;
    }
    RefreshCD(true);
}

// The notices name a drive by its device path; the drive list's order is the
// CD reader's. A drive that cannot be told apart counts as the one ripped.
bool FrmMain::IsRippingDrive(const std::string& devicePath) const {
    std::vector<cd::DriveInfo> drives = cd::Drives()->ListDrives();
    if (drives.size() > cd::kMaxDrives) drives.resize(cd::kMaxDrives);
    const int index = m_rip.driveIndex;
    if (index < 0 || static_cast<size_t>(index) >= drives.size()) return true;
    return drives[static_cast<size_t>(index)].devicePath == devicePath;
}

// --- Operator actions --------------------------------------------------------------

void FrmMain::LVCD_ItemClick(forms::ListItem& item) { TextTitle.SetText(item.Text()); }

void FrmMain::TextTitle_Change() {
    for (int r = 1; r <= LVCD.Count(); ++r) {
        forms::ListItem& item = LVCD.Item(r);
        if (item.Selected()) {
            item.SetText(TextTitle.Text());
            return;
        }
    }
}

void FrmMain::LVCD_MouseUp(int button, int, int, int) {
    if (button == forms::vbRightButton) PopupMenu(mnuPopupSpindel);
}

void FrmMain::mnuSelectAll_Click() {
    for (int r = 1; r <= LVCD.Count(); ++r) LVCD.Item(r).SetChecked(true);
}

}  // namespace campanor
