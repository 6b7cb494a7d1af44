// Preview of a track from the disc in the chosen drive: the CD audio device
// plays from the start of that track on to the end of the disc.
#include "app/media/cd_audio_player.h"
#include "app/shell/frm_main.h"

namespace campanor {

void FrmMain::TBPlayCD_ButtonClick(forms::ToolbarButton& button) {
    switch (button.Index()) {
        case 1: {
            forms::ListItem* row = LVCD.SelectedItem();
            const int drive = ComboDrives.ListIndex();
            if (!row || !row->Selected() || drive < 0) return;
            CDAudioPlayer& player = g_cdAudioPlayer;
            player.ReadyDevice(drive);
            // Row 1 is the disc's first track, which need not be track 1.
            player.SeekCDtoX(static_cast<int16_t>(player.FirstTrack() + row->Index() - 1));
            break;
        }
        case 2: g_cdAudioPlayer.PausePlay(); break;
        case 3: g_cdAudioPlayer.StopPlay(); break;
        default: break;
    }
}

}  // namespace campanor
