#include "app/editor/frm_rename.h"

#include "app/editor/new_line.h"

namespace campanor {

std::string g_renameText;
int32_t g_renameIndex = 0;

FrmRename::FrmRename() : Form("FrmRename") {
    SetCaption("Rename Comments and Groups");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    SetStartUp(forms::StartUpPosition::CenterOwner);
    SetClientSize(4680, 600);
    Text1.Move(120, 120, 4440, 315);
    Text1.KeyPress = [this](int16_t& k) { Text1_KeyPress(k); };
}

void FrmRename::Text1_KeyPress(int16_t& keyAscii) {
    if (keyAscii == 27) {
        // Escape leaves the old name.
        keyAscii = 0;
        forms::Forms::Unload<FrmRename>();
        return;
    }
    if (keyAscii != 13) return;
    keyAscii = 0;
    // A name Define Group would refuse is refused here too; the window stays.
    if (!TitleAccepted(Text1.Text())) return;
    g_renameText = Text1.Text();
    forms::Forms::Unload<FrmRename>();
}

}  // namespace campanor
