// The splash and progress window: shown while the program starts, and by a
// save while the main window is hidden. Start-up and the settings reader and
// writer drive its title, caption and bar; it has no handlers of its own.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/picturebox.h"

namespace campanor {

class FrmSplash : public forms::Form {
public:
    FrmSplash();

    forms::Image Image1{this, "Image1"};
    forms::Label Label1{this, "Label1"};
    forms::ProgressBar Progress{this, "Progress"};
    forms::Label LabelCaption{this, "LabelCaption"};
};

// The program's icon (a bell), shared by the main window, the tray icon and the splash.
forms::PicturePtr ProgramIcon();

}  // namespace campanor
