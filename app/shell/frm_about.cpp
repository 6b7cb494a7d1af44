#include "app/shell/frm_about.h"

#include <cstdint>
#include <vector>

namespace campanor {

using forms::Forms;

std::string VersionLine(const ProgramVersion& version) {
    return "Version " + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.revision);
}

namespace {

// The program's picture: a bronze bell on a clear square of 32 pixels.
forms::PicturePtr BellPicture() {
    constexpr int kSize = 32;
    constexpr std::uint32_t kBronze = 0xFFB0802Cu, kDark = 0xFF6A4A14u;
    auto picture = std::make_shared<forms::Picture>();
    picture->width = picture->height = kSize;
    picture->argb.assign(kSize * kSize, 0u);
    auto set = [&](int x, int y, std::uint32_t c) {
        if (x >= 0 && x < kSize && y >= 0 && y < kSize) picture->argb[static_cast<size_t>(y * kSize + x)] = c;
    };
    // The crown, the flaring body, the lip and the clapper.
    for (int x = 14; x <= 17; ++x)
        for (int y = 2; y <= 4; ++y) set(x, y, kDark);
    for (int y = 5; y <= 24; ++y) {
        int half = 5 + (y - 5) * (y - 5) / 40;
        for (int x = 16 - half; x < 16 + half; ++x) set(x, y, kBronze);
    }
    for (int x = 3; x <= 28; ++x)
        for (int y = 25; y <= 26; ++y) set(x, y, kDark);
    for (int x = 14; x <= 17; ++x)
        for (int y = 27; y <= 29; ++y) set(x, y, kDark);
    return picture;
}

}  // namespace

FrmAbout::FrmAbout() : Form("FrmAbout") {
    SetCaption("About Tolmek Kestrune");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    SetStartUp(forms::StartUpPosition::CenterOwner);
    Move(0, 0, 4965, 2790);

    Image1.Move(240, 240, 480, 480);
    Image1.SetPicture(BellPicture());
    Label2.SetCaption("Tolmek Kestrune");
    Label2.SetFontName("Arial");
    Label2.SetFontSize(21.75);
    Label2.SetFontBold(true);
    Label2.Move(960, 180, 3735, 540);
    LabVersion.SetCaption("Version 1.0");
    LabVersion.Move(975, 780, 3735, 255);
    // Labels here draw their caption as it stands: one "&" shows one.
    Label3_1.SetCaption("Includes LAME/BLADE MP3 Encoding & AKRip CD Reading library.");
    Label3_1.SetFontName("Arial");
    Label3_1.SetFontSize(8.25);
    Label3_1.SetForeColor(forms::RGB(128, 128, 128));
    Label3_1.Move(240, 1500, 2895, 615);
    Command1.SetCaption("Close");
    Command1.SetDefault(true);
    Command1.SetCancel(true);
    Command1.Move(3360, 1740, 1335, 375);

    Command1.Click = [this] { Command1_Click(); };
}

void FrmAbout::Form_Load() { LabVersion.SetCaption(VersionLine(kProgramVersion)); }

void FrmAbout::Command1_Click() { Forms::Unload<FrmAbout>(); }

}  // namespace campanor
