#include "app/shell/frm_splash.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace campanor {

namespace {

// A bell in gold on a clear square, drawn from rows of '#' (two pixels a cell).
forms::PicturePtr DrawBell() {
    static constexpr std::string_view kRows[] = {
        "       ##       ", "      ####      ", "     ######     ", "    ########    ",
        "    ########    ", "    ########    ", "    ########    ", "   ##########   ",
        "   ##########   ", "   ##########   ", "  ############  ", "  ############  ",
        " ############## ", "################", "       ##       ", "      ####      ",
    };
    constexpr int kScale = 2;
    auto picture = std::make_shared<forms::Picture>();
    picture->width = picture->height = 16 * kScale;
    picture->argb.assign(static_cast<size_t>(picture->width * picture->height), 0x00000000u);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (kRows[r][static_cast<size_t>(c)] == '#')
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx) {
                        // Darker rim on the right half gives the bell some body.
                        uint32_t colour = c >= 10 ? 0xFFB8860Bu : 0xFFDAA520u;
                        picture->argb[static_cast<size_t>((r * kScale + dy) * picture->width + c * kScale + dx)] = colour;
                    }
    return picture;
}

}  // namespace

forms::PicturePtr ProgramIcon() {
    static const forms::PicturePtr icon = DrawBell();
    return icon;
}

FrmSplash::FrmSplash() : Form("FrmSplash") {
    SetCaption("Saving...");
    SetBorder(forms::BorderStyle::FixedToolWindow);
    SetMinButton(false);
    SetMaxButton(false);
    SetShowInTaskbar(false);
    SetStartUp(forms::StartUpPosition::CenterScreen);
    Move(0, 0, 4515, 1770);
    Image1.Move(120, 120, 480, 480);
    Image1.SetPicture(ProgramIcon());
    Label1.Move(780, 150, 3495, 420);
    Label1.SetCaption("Tolmek Kestrune");
    forms::StdFont title;
    title.name = "Arial";
    title.size = 15.75;
    title.bold = true;
    Label1.SetFont(title);
    Progress.Move(120, 720, 4155, 255);
    LabelCaption.Move(120, 1020, 4155, 255);
}

}  // namespace campanor
