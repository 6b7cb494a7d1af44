// The about box: the program's title, its version and a credits line.
#pragma once

#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picturebox.h"

namespace campanor {

// The program's own version numbers.
struct ProgramVersion {
    int major = 1;
    int minor = 2;
    int revision = 52;
};
inline constexpr ProgramVersion kProgramVersion{};

// "Version " major "." minor "." revision, each without leading zeros.
std::string VersionLine(const ProgramVersion& version);

class FrmAbout : public forms::Form {
public:
    FrmAbout();

    forms::Image Image1{this, "Image1"};
    forms::Label Label2{this, "Label2"};
    forms::Label LabVersion{this, "LabVersion"};
    forms::Label Label3_1{this, "Label3(1)"};
    forms::CommandButton Command1{this, "Command1"};

    void Form_Load() override;
    void Command1_Click();
};

}  // namespace campanor
