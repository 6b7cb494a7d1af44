// The CD Reader view's help text comes with the main window frame; until then
// the settings window's save calls this empty stand-in.
#include "app/shell/frm_main.h"

namespace campanor {

void FrmMain::DisplayHelperTexts() {}

}  // namespace campanor
