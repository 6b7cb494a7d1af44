// The Sound Recorder view: recording from the sound card into a new MP3 file
// in the recordings folder, the list of recordings, and previewing, renaming,
// removing, deleting and scheduling them.
#include <cstdio>
#include <memory>
#include <string>

#include "app/shell/frm_main.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/forms/ui.h"
#include "platform/sys/move_file.h"

namespace campanor {

// Assigned before the recorder is asked to start, so after a failed start it still names the new
// file; stopping reads it to finish the encoding and to measure the length.
std::string g_recordingPath;

namespace {

constexpr const char* kStartError = "There was an unexpected error when starting the recording.";

// Whether row `index` of the recordings list is the file being recorded.
bool IsBeingRecorded(int index) {
    // Rows are 1-based, and the list view and g_recordings can differ in count, so a row past the
    // end of the collection reads as not being recorded; any nonzero Recording flag counts.
    return index >= 1 && index <= g_recordings.Count() && g_recordings(index).Recording != 0;
}

}  // namespace

void FrmMain::CommandRecord_Click() {
    try {
        // An empty answer means no free name: nothing is set, started or added.
        const std::string path = GetUniqueFileName(g_settings.RecorderSaveToPath + "capture.mp3");
        if (path.empty()) {
            forms::MsgBox("No free name for a new recording in the recordings folder.", forms::vbExclamation);
            return;
        }
        g_recordingPath = path;
        // The title box shows the file's name without its extension, and is set before SetTags, so
        // the new recording's title tag is that name.
        TxtTitleRec.SetText(ChangeFileExtension(GetFileTitle(g_recordingPath), ""));
        ConverterProxy& converter = Converter();
        converter.SetBitrate(g_settings.RecorderOutputBitrate);
        converter.SetEncoderDll(g_settings.RecorderEncoderDll);
        converter.SetTags(TxtAlbumRec.Text(), TxtArtistRec.Text(), TxtTitleRec.Text(), "2002",
                          ComboGenreRec.ListIndex());
        const RecordFormatValues format = converter.GetRecordFormat();
        RecorderProxy& recorder = Recorder();
        recorder.StartRecording("", g_recordingPath, 3, format);
        // A recorder that could not start (no capture device, say) records
        // nothing: no row and no flag for a file that will not be written.
        if (!recorder.IsRecording()) {
            forms::MsgBox(kStartError, forms::vbCritical);
            return;
        }
        // The collection item and the list row are appended together so that row r of LVRecordings
        // and item r of g_recordings stay the same recording, which every handler below relies on.
        auto item = std::make_unique<RecordItem>();
        item->Filepath = g_recordingPath;
        item->Recording = 255;
        g_recordings.Add(std::move(item));
        forms::ListItem& row = LVRecordings.Add(0, {}, g_recordingPath);
        row.SetSubItems(1, "Recording");
        // FinishRecording reads the enabled Stop button as a sign that a recording runs.
        CommandStopRecord.SetEnabled(true);
        CommandRecord.SetEnabled(false);
    } catch (...) {
        forms::MsgBox(kStartError, forms::vbCritical);
    }
}

// A device that is missing skips its step; the rest still runs.
void FrmMain::CommandStopRecord_Click() {
    if (devices_.recorder) Recorder().StopRecording();
    CommandStopRecord.SetEnabled(false);
    CommandRecord.SetEnabled(true);
    if (devices_.converter) {
        // A recording the converter cannot complete brings a message of its
        // own, during the call or later; it is counted as due before the call.
        ++m_recordingMessagesDue;
        bool completed = true;
        try {
            completed = Converter().FinishRecording(g_recordingPath);
        } catch (...) {
            // The count can already have been spent by a message raised inside the call, hence the
            // check before undoing it.
            if (m_recordingMessagesDue > 0) --m_recordingMessagesDue;
            throw;
        }
        // A true answer means no message is owed, so the count taken above is returned; on false
        // it stays for the later message.
        if (completed && m_recordingMessagesDue > 0) --m_recordingMessagesDue;
    }
    for (int i = 1; i <= g_recordings.Count(); ++i) {
        if (!g_recordings(i).Recording) continue;
        g_recordings(i).Recording = 0;
        // Every flagged row is given the length of g_recordingPath; with no player the length is
        // 0.
        const double length = devices_.player ? Player().FileDuration(g_recordingPath) : 0;
        if (i <= LVRecordings.Count()) LVRecordings.Item(i).SetSubItems(1, FormatMinSecOf(length));
    }
    StatusBar.SetPanelText(2, "Recording complete");
}

void FrmMain::FinishRecording() {
    bool running = CommandStopRecord.Enabled();
    // Also scans the flags, because the Stop button can be disabled while a row is still marked as
    // recording.
    for (int i = 1; i <= g_recordings.Count() && !running; ++i) running = g_recordings(i).Recording != 0;
    if (!running) return;
    // Errors from stopping are swallowed here so that the caller goes on.
    try {
        CommandStopRecord_Click();
    } catch (...) {
    }
}

void FrmMain::RemoveFromRecordingLV(bool bDelete) {
    // The scan restarts after each removal because removing a row shifts the rows below it; for
    // example, with rows 1 and 3 selected, pass one removes row 1, the old row 3 is now row 2 and
    // goes in pass two, and pass three finds none.
    for (;;) {
        int found = 0;
        for (int r = 1; r <= LVRecordings.Count() && !found; ++r) {
            // The file being recorded is not deleted under the recorder.
            if (LVRecordings.Item(r).Selected() && !(bDelete && IsBeingRecorded(r))) found = r;
        }
        if (!found) return;
        // The row's text is the file's path; a failed delete is not reported and the row is still
        // removed.
        if (bDelete) std::remove(LVRecordings.Item(found).Text().c_str());
        LVRecordings.Remove(found);
        if (found <= g_recordings.Count()) g_recordings.Remove(found);
    }
}

void FrmMain::ScheduleSelectedRecordings() {
    long chosen = 0;
    // All selected rows are counted and checked for room once, before any is added, so a schedule
    // without room for every one of them gets none.
    for (int r = 1; r <= LVRecordings.Count(); ++r)
        if (LVRecordings.Item(r).Selected() && r <= g_recordings.Count()) ++chosen;
    if (chosen == 0 || !ScheduleHasRoomFor(chosen)) return;
    for (int r = 1; r <= LVRecordings.Count(); ++r) {
        if (!LVRecordings.Item(r).Selected() || r > g_recordings.Count()) continue;
        AddFile(g_recordings(r).Filepath, nullptr, static_cast<int16_t>(g_playlist.Count()),
                LVFiles.Count(), true);
    }
}

void FrmMain::RenameSelectedRecording() {
    forms::ListItem* row = LVRecordings.SelectedItem();
    if (!row) return;
    LVRecordings.StartLabelEdit();
}

void FrmMain::LVRecordings_BeforeLabelEdit(bool& cancel) {
    forms::ListItem* row = LVRecordings.SelectedItem();
    // The file being recorded keeps its name.
    if (row && IsBeingRecorded(row->Index())) cancel = true;
}

void FrmMain::LVRecordings_AfterLabelEdit(bool& cancel, std::string& newString) {
    forms::ListItem* row = LVRecordings.SelectedItem();
    if (!row) {
        cancel = true;
        return;
    }
    // newString is the full new path, since the row's text is the path; cancel keeps the old
    // label.
    const std::string oldPath = row->Text();
    if (newString == oldPath) return;
    // The move does not replace an existing file, so renaming onto a taken name fails with the
    // same message.
    if (IsBeingRecorded(row->Index()) || !sys::MoveFileNoReplace(oldPath, newString)) {
        cancel = true;
        forms::MsgBox("Invalid filename", forms::vbCritical);
        return;
    }
    // On success the collection follows the row, keeping both on the same path.
    if (row->Index() <= g_recordings.Count()) g_recordings(row->Index()).Filepath = newString;
}

void FrmMain::PlaySelectedRecording() {
    if (!devices_.playerPreview) return;
    PlayerProxy& preview = PlayerPreview();
    // A paused preview resumes its own file, whichever row is selected now.
    if (preview.State() == PlayerProxy::kStatePaused) {
        preview.Resume();
        return;
    }
    forms::ListItem* row = LVRecordings.SelectedItem();
    if (!row) return;
    preview.Close();
    preview.Open(row->Text());
    preview.Play(0);
}

void FrmMain::TBRecorder_ButtonClick(forms::ToolbarButton& button) {
    switch (button.Index()) {
        case 1: ScheduleSelectedRecordings(); break;
        case 3: PlaySelectedRecording(); break;
        case 4:
            if (devices_.playerPreview) PlayerPreview().Pause();
            break;
        case 5:
            if (devices_.playerPreview) PlayerPreview().Stop();
            break;
        case 7: RenameSelectedRecording(); break;
        case 9: RemoveFromRecordingLV(false); break;
        case 10: RemoveFromRecordingLV(true); break;
        // Indexes not listed do nothing.
        default: break;
    }
}

void FrmMain::LVRecordings_MouseUp(int button, int, int, int) {
    if (button == forms::vbRightButton) PopupMenu(PopupLVRecordings);
}

}  // namespace campanor
