#include "app/shell/frm_about.h"

#include "app/shell/frm_splash.h"

namespace campanor {

using forms::Forms;

std::string VersionLine(const ProgramVersion& version) {
    return "Version " + std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
           std::to_string(version.revision);
}

FrmAbout::FrmAbout() : Form("FrmAbout") {
    SetCaption("About Tolmek Kestrune");
    SetBorder(forms::BorderStyle::FixedSingle);
    SetMinButton(false);
    SetMaxButton(false);
    SetStartUp(forms::StartUpPosition::CenterOwner);
    Move(0, 0, 4965, 2790);

    Image1.Move(240, 240, 480, 480);
    Image1.SetPicture(ProgramIcon());  // the bell of the window's icon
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
