// The rename window: one text box holding the name of a play group, season
// line or comment line; Enter takes the text and closes the window, Escape
// closes it and leaves the old name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace campanor {

// The name under edit and the row it belongs to, shared by the Rename command
// and the window.
extern std::string g_renameText;
extern int32_t g_renameIndex;

class FrmRename : public forms::Form {
public:
    FrmRename();
    forms::TextBox Text1{this, "Text1"};
    // The name is ready for typing when the window shows.
    void Form_Activate() override { Text1.SetFocus(); }
    void Text1_KeyPress(int16_t& keyAscii);
};

}  // namespace campanor
