/*
 * Lends the preview panel to the system open dialog for sound files, turns the dialog's result
 * into the buffer form and splits it back into paths, and plays the chosen preview file on the
 * preview Player. ChooseSoundFiles sets up the one shared dialog, calls ShowOpen, stops any
 * preview, then hands the buffer to ReadChosenFiles, which also stores the folder in
 * LastDialogPath. The dialog's selection callback writes g_previewFile, which the preview buttons
 * read; g_previewFrame must be set before ShowOpen, since the request reads it there.
 */
#include "app/editor/open_file_dialog.h"

#include <filesystem>

#include "app/shell/frm_main.h"
#include "app/shell/program_folder.h"
#include "app/shell/settings.h"
#include "app/shell/strings.h"
#include "platform/forms/control.h"
#include "platform/forms/ui.h"
#include "platform/oa/com_error.h"

namespace campanor {

std::string g_previewFile;
forms::Control* g_previewFrame = nullptr;

OpenDLGEx& g_openDialog() {
    // A function-local static, built on the first call and shared by every later one.
    static OpenDLGEx dialog;
    return dialog;
}

bool OpenDLGEx::ShowOpen() {
    forms::OpenFileRequest request;
    request.title = DialogTitle;
    request.initialDir = InitDir.empty() ? ProgramFolder() : InitDir;
    request.filter = Filter;
    request.multiSelect = (flags & kOfnAllowMultiSelect) != 0;
    // A FilterIndex of zero or below falls back to the first description|patterns pair.
    request.filterIndex = FilterIndex > 0 ? static_cast<int>(FilterIndex) : 1;
    request.defaultExt = DefaultExt;
    request.okText = OKText;
    request.cancelText = CancelText;
    request.selectionChanged = [](const std::string& path) { SetPreviewFile(path); };
    request.panel = g_previewFrame;
    auto chosen = forms::GetUiService().GetOpenFileName(request);
    // An empty result counts as a cancel; FileName and FileTitle keep the previous result.
    if (chosen.empty()) {
        if (CancelError) throw oa::ComError(32755, "OpenDLGEx", "Cancel was selected.");
        return false;
    }
    FileName = forms::OpenFileResultBuffer(chosen);
    FileTitle = std::filesystem::path(chosen.front()).filename().string();
    return true;
}

std::vector<std::string> ReadChosenFiles(const std::string& fileName) {
    std::vector<std::string> pieces;
    size_t from = 0;
    // Splits at every NUL, so "dir\0a\0b" gives dir, a, b; a buffer without a NUL stays one piece.
    for (size_t nul; (nul = fileName.find('\0', from)) != std::string::npos; from = nul + 1)
        pieces.push_back(fileName.substr(from, nul - from));
    pieces.push_back(fileName.substr(from));
    std::vector<std::string> paths;
    if (pieces.size() > 1 && !Trim(pieces[1]).empty()) {
        // Several files: the folder, then one name per piece up to an empty one.
        g_settings.LastDialogPath = pieces[0];
        for (size_t k = 1; k < pieces.size(); ++k) {
            std::string name = Trim(pieces[k]);
            if (name.empty()) break;
            paths.push_back(pieces[0] + "/" + name);
        }
        return paths;
    }
    const std::string& path = pieces[0];
    // With no '/', find_last_of gives npos and npos + 1 wraps to 0, storing ""; "/music/a.mp3"
    // stores "/music/".
    g_settings.LastDialogPath = path.substr(0, path.find_last_of('/') + 1);
    paths.push_back(path);
    return paths;
}

std::optional<std::vector<std::string>> ChooseSoundFiles(forms::Form& owner, forms::Control* previewPanel) {
    OpenDLGEx& dialog = g_openDialog();
    dialog.hOwner = &owner;
    dialog.InitDir = g_settings.LastDialogPath;
    dialog.Filter = kAudioFilter;
    dialog.flags = kAudioDialogFlags;
    g_previewFrame = previewPanel;
    if (previewPanel) previewPanel->SetVisible(true);
    bool ok = dialog.ShowOpen();
    // No preview outlives the dialog.
    try {
        Main().PlayerPreview().Stop();
    } catch (const oa::ComError&) {
    }
    if (previewPanel) previewPanel->SetVisible(false);
    if (!ok) return std::nullopt;
    // A blank buffer gives an empty list, which callers tell apart from a cancel (nullopt).
    if (Trim(dialog.FileName).empty()) return std::vector<std::string>{};
    return ReadChosenFiles(dialog.FileName);
}

void SetPreviewFile(const std::string& path) {
    std::error_code ec;
    // A missing path or a folder leaves the previous preview file in place.
    if (!std::filesystem::exists(path, ec) || std::filesystem::is_directory(path, ec)) return;
    g_previewFile = path;
}

forms::Control* FrmMain::PreviewPanel() { return &FramePreview(0); }

// --- The preview panel's buttons, on the preview Player. ---

void FrmMain::CmdPreviewPlay_Click() {
    // Nothing to play before a file was ever selected.
    if (g_previewFile.empty()) return;
    PlayerProxy& preview = PlayerPreview();
    // A paused preview resumes where it stopped; any other state reopens the file and plays it
    // from the start.
    if (preview.State() == PlayerProxy::kStatePaused) {
        preview.Resume();
        return;
    }
    preview.Close();
    preview.Open(g_previewFile);
    preview.SetBalance(static_cast<double>(g_settings.InsideSpeakerBalance));
    preview.Play(0);
}

void FrmMain::CmdPreviewPause_Click() { PlayerPreview().Pause(); }

void FrmMain::CmdPreviewStop_Click() { PlayerPreview().Stop(); }

void FrmMain::PlayerPreview_PlaybackError(int32_t code) {
    std::string text = PlayerPreview().ErrorText(code);
    forms::MsgBox("Preview playback error. " + text, forms::vbOKOnly);
}

}  // namespace campanor
