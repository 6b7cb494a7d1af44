// The open-file dialog the editor picks sound files with: the system's open
// dialog, its result in the dialog's buffer form, and a preview panel lent to
// it; every file the operator selects there becomes the preview file, which the
// panel's buttons play on the preview Player.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace forms {
class Control;
class Form;
}  // namespace forms

namespace campanor {

class OpenDLGEx {
public:
    forms::Form* hOwner = nullptr;
    long flags = 0;
    std::string Filter;  // description|patterns|description|patterns...
    long FilterIndex = 0;
    std::string InitDir;  // "" is the program folder
    std::string DialogTitle;
    std::string DefaultExt;
    std::string FileName;   // the last successful result, in the buffer form
    std::string FileTitle;  // its (first) file name without folder
    bool CancelError = false;
    std::string OKText, CancelText, HelpText;

    // Shows the dialog; true and the result stored on success. A cancel keeps
    // the result and returns false, or raises error 32755 when CancelError is set.
    bool ShowOpen();
};

inline constexpr long kOfnAllowMultiSelect = 0x200;
// Explorer style, resizable, multiple selection, hook, no read-only box, share-aware.
inline constexpr long kAudioDialogFlags = 0x884224;
inline constexpr const char* kAudioFilter =
    "All Audio Files|*.mp3;*.wav;*.mid;*.voc;*.mp2|MP3 Files (*.mp3)|*.mp3|Wav files (*.wav)|*.wav;*.pcm|"
    "All Files (*.*)|*.*";

// The one dialog object of the program, kept from its first use to the end.
OpenDLGEx& g_openDialog();
// The file the preview buttons play: the last existing file selected in any
// dialog; never cleared.
extern std::string g_previewFile;
// The panel the dialog borrows while it is open.
extern forms::Control* g_previewFrame;

// Sets the dialog up for sound files (owner, the last folder, the audio filter
// and flags), lends it the preview panel, shows it and stops the preview when
// it closes. Returns none when cancelled, else the chosen paths (possibly
// none); a choice stores its folder in LastDialogPath.
std::optional<std::vector<std::string>> ChooseSoundFiles(forms::Form& owner, forms::Control* previewPanel);

// The paths a result in the buffer form names, storing their folder in
// LastDialogPath: several files (a second piece that is not empty) keep the
// folder as returned, one file its folder with the closing "/".
std::vector<std::string> ReadChosenFiles(const std::string& fileName);

// Takes a selected entry as the preview file when it is an existing file.
void SetPreviewFile(const std::string& path);

}  // namespace campanor
