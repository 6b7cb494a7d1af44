// The rip loop of the CD Reader view: the first checked track is extracted by
// the CD reader into a WAV file whose name the rip claimed for it, encoded to
// MP3 with its ID3 tags by the converter, its WAV file deleted once the MP3
// stands, and the next checked track follows, until none is left or the
// operator aborts.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "app/shell/frm_main.h"
#include "app/shell/handler_guard.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/forms/ui.h"
#include "platform/sys/move_file.h"

namespace campanor {

namespace {

constexpr int kImageIdle = 11;
constexpr int kImageRunning = 15;
constexpr size_t kMaxTrackFileName = 200;

// Deletes the rip's WAV file (a missing one is no error) and forgets its
// name, so no later step deletes a file that another program made there since.
void DeleteRipWav(RipJob& rip) {
    if (!rip.wavPath.empty()) std::remove(rip.wavPath.c_str());
    rip.wavPath.clear();
}

// Whether anything (a file of any length, a folder, a link) stands at `path`.
bool NameTaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Offers `take` the WAV name of each of `base`, `base (2)`, `base (3)`, ...
// in `folder` under which no MP3 file stands, until it answers other than
// EEXIST (the name is taken); returns the stem it took (answer 0), or "".
std::string FirstTrackStem(const std::string& folder, const std::string& base,
                           const std::function<int(const std::string& wavPath)>& take) {
    for (int n = 1;; ++n) {
        const std::string stem = sys::NumberedName(folder + base, n);
        if (NameTaken(stem + ".mp3")) continue;
        const int answer = take(stem + ".wav");
        if (answer != EEXIST) return answer == 0 ? stem : "";
    }
}

// The first stem under which neither a WAV nor an MP3 file stands, so a rip
// replaces nothing.
std::string FreeTrackPath(const std::string& folder, const std::string& base) {
    return FirstTrackStem(folder, base, [](const std::string& wavPath) { return NameTaken(wavPath) ? EEXIST : 0; });
}

// Claims a track's WAV name: its empty file is created at the first free
// stem in one step that fails when anything stands there, so a file another
// program makes under the name meanwhile (another rip into the folder, say)
// is passed over, never written into or deleted as the track's. Returns the
// stem, or "" when the folder takes no file (missing, or not writable).
std::string ClaimTrackPath(const std::string& folder, const std::string& base) {
    return FirstTrackStem(folder, base, sys::ClaimName);
}

// Whether `path` names a file of no bytes: a claimed WAV that nothing was
// written into, or one its failed extraction emptied.
bool IsEmptyFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::file_size(path, ec) == 0 && !ec;
}

}  // namespace

std::string TrackFileName(const std::string& trackName) {
    std::string name = trackName;
    MakeSafeFileName(name);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
    // A name starting with a full stop is a hidden file, which the song
    // dialogs do not list; so is an empty name's ".wav".
    for (char& c : name) {
        if (c != '.') break;
        c = '_';
    }
    if (name.empty()) name = "_";
    // A file name holds at most 255 bytes with its extension: a longer name
    // (a CDDB title, say) is cut, at a character's start.
    if (name.size() > kMaxTrackFileName) {
        size_t cut = kMaxTrackFileName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.erase(cut);
    }
    return name;
}

void FrmMain::TBRipper_ButtonClick(forms::ToolbarButton& button) {
    if (button.Index() != 1) return;
    if (m_rip.Running()) {
        AbortRip();
        return;
    }
    EncodeNextCheckedItem(true);
}

void FrmMain::EncodeNextCheckedItem(bool bManualTrigger) {
    if (bManualTrigger) m_rip.failedRows.clear();
    const int drive = devices_.spindel ? ComboDrives.ListIndex() : -1;
    for (int r = 1; r <= LVCD.Count(); ++r) {
        forms::ListItem& row = LVCD.Item(r);
        if (!row.Checked() || m_rip.failedRows.count(r) || drive < 0) continue;
        m_rip.title = row.Text();
        const std::string stem = ClaimTrackPath(g_settings.SpindelSaveToPath, TrackFileName(m_rip.title));
        m_rip.wavPath = stem.empty() ? "" : stem + ".wav";
        m_rip.mp3Path = ChangeFileExtension(m_rip.wavPath, "mp3");
        m_rip.driveIndex = drive;
        m_rip.stage = RipJob::Stage::Extracting;
        g_rippingTrackIndex = r;
        if (stem.empty()) {
            // No file can be made in the folder: the track fails, as its
            // extraction would, and the next one is tried.
            EndRipTrack();
            return;
        }
        forms::ToolbarButton& b = TBRipper.Buttons(1);
        b.SetCaption("Abort Extract");
        b.SetImage(kImageRunning);
        ComboDrives.SetEnabled(false);
        Spindel().ExtractTrack(drive, r - 1, m_rip.wavPath);
        return;
    }
    RipJobEnded();
    if (bManualTrigger) forms::MsgBox("No items checked for conversion", forms::vbInformation);
}

void FrmMain::EnableRipperWidgets() {
    forms::ToolbarButton& b = TBRipper.Buttons(1);
    b.SetCaption("Write MP3s");
    b.SetImage(kImageIdle);
    ComboDrives.SetEnabled(true);
}

void FrmMain::Spindel_TrackExtractionComplete(int32_t Index) {
    if (m_rip.stage != RipJob::Stage::Extracting || g_rippingTrackIndex <= 0 || g_rippingTrackIndex != Index + 1)
        return;
    if (g_rippingTrackIndex > LVCD.Count()) return;
    const double length = Spindel().ExtractedFileLength();
    if (length <= 0 || !devices_.converter) {
        // Nothing could be read (or nothing can encode): no MP3 is made.
        EndRipTrack();
        return;
    }
    m_rip.length = length;
    LVCD.Item(g_rippingTrackIndex).SetSubItems(1, FormatMinSecOf(length));
    // A file that took the MP3's name during the extraction stays too.
    if (NameTaken(m_rip.mp3Path))
        m_rip.mp3Path = FreeTrackPath(g_settings.SpindelSaveToPath, TrackFileName(m_rip.title)) + ".mp3";
    m_rip.stage = RipJob::Stage::Encoding;
    ConverterProxy& converter = Converter();
    converter.SetEncoderDll(g_settings.SpindelEncoderDll);
    converter.SetBitrate(g_settings.SpindelOutputBitrate);
    converter.SetTags(TextAlbum.Text(), TextArtist.Text(), m_rip.title, "2002", ComboGenre.ListIndex());
    converter.Convert(m_rip.wavPath, m_rip.mp3Path);
    TBRipper.Buttons(1).SetCaption("Abort Convert");
}

void FrmMain::Converter_ConversionComplete() {
    // A completion while no rip encodes (after an abort, or for a recording)
    // belongs to no track.
    if (m_rip.stage != RipJob::Stage::Encoding) return;
    // The converter names the file it wrote: the track's MP3 name, or the
    // next free one when a file took that name meanwhile.
    const std::string written = Converter().ConvertedPath();
    if (written.empty() || !FileExists(written)) {
        EndRipTrack();
        return;
    }
    m_rip.mp3Path = written;
    m_rip.stage = RipJob::Stage::Encoded;
    const int row = g_rippingTrackIndex;
    if (row >= 1 && row <= LVCD.Count() && devices_.spindel) m_rip.length = Spindel().ExtractedFileLength();
    EndRipTrack();
}

void FrmMain::Converter_MessageRaised(const std::string& text) {
    // A message owed for a recording concerns that recording alone. Any other
    // while a track is encoded: the converter gives up on that track, and the
    // job goes on before the message waits for anyone.
    if (m_recordingMessagesDue > 0)
        --m_recordingMessagesDue;
    else if (m_rip.stage == RipJob::Stage::Encoding)
        EndRipTrack();
    forms::MsgBox(text, forms::vbOKOnly);
}

void FrmMain::AbortRip() {
    m_rip.stage = RipJob::Stage::Idle;
    if (devices_.spindel) Spindel().AbortExtraction();
    if (devices_.converter) Converter().Abort();
    const int row = g_rippingTrackIndex;
    g_rippingTrackIndex = 0;
    if (row >= 1 && row <= LVCD.Count()) LVCD.Item(row).SetSubItems(1, "Aborted");
    DeleteRipWav(m_rip);
    EnableRipperWidgets();
    RipJobEnded();
}

// A stop of the program (the system's, or File > Exit) leaves no WAV file cut
// off in its extraction, which would pass for a finished rip; a WAV extracted
// whole, its encoding cut off, stays. The job ends first, so the completion
// that the aborted extraction still sends starts no encoding.
void FrmMain::StopRipAtShutdown() {
    const bool extracting = m_rip.stage == RipJob::Stage::Extracting;
    m_rip.stage = RipJob::Stage::Idle;
    if (devices_.spindel) Spindel().AbortExtraction();
    if (devices_.converter) Converter().Abort();
    if (extracting) DeleteRipWav(m_rip);
}

void FrmMain::EndRipTrack() {
    const bool complete = m_rip.stage == RipJob::Stage::Encoded;
    const int row = g_rippingTrackIndex;
    g_rippingTrackIndex = 0;
    m_rip.stage = RipJob::Stage::Idle;
    // The WAV is the rip's own, claimed for the track: it goes once the MP3
    // stands, and when the track failed before anything was written into it;
    // a failed track's extracted audio stays.
    if (complete || IsEmptyFile(m_rip.wavPath)) DeleteRipWav(m_rip);
    if (!complete) m_rip.failedRows.insert(row);
    EnableRipperWidgets();
    if (row >= 1 && row <= LVCD.Count()) {
        forms::ListItem& item = LVCD.Item(row);
        if (complete) item.SetChecked(false);
        item.SetSubItems(1, complete ? "Complete (" + FormatMinSecOf(m_rip.length) + ")" : "Failed");
    }
    EncodeNextCheckedItem(false);
}

void FrmMain::RunRipStep(const std::string& handler, const std::function<void()>& work) {
    RunGuarded(handler, [&] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        if (!error) return;
        // The track the broken step was on ends; so does each next one whose
        // start breaks in turn (each is marked, so the job runs out of rows).
        for (bool broke = true; broke && m_rip.Running();) {
            broke = false;
            RunGuarded(handler, [&] {
                try {
                    EndRipTrack();
                } catch (...) {
                    broke = true;
                    throw;
                }
            });
        }
        std::rethrow_exception(error);
    });
}

void FrmMain::RipJobEnded() {
    m_rip.stage = RipJob::Stage::Idle;
    if (m_rip.pendingRefresh) {
        const bool removed = *m_rip.pendingRefresh;
        m_rip.pendingRefresh.reset();
        RefreshCD(removed);
    }
}

}  // namespace campanor
