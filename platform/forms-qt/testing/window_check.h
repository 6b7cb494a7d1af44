// Checks of a window as the desktop view draws it, for the tests of every
// program's windows: each control lies inside the window's client area, and
// each label's, check box's, option button's, text box's and button's text,
// and each entry of a combo box, fits its control. Run offscreen; a fault is one line naming the control.
// Beside them, the operator's click on a combo box's arrow.
#pragma once

#include <string>
#include <vector>

namespace forms {
class ComboBox;
class Form;
}

namespace forms_qt::testing {

// Starts the desktop view on the offscreen platform, once per process.
void UseOffscreenView();

// Shows the window (modeless) and lets the view draw it.
void ShowAndSettle(forms::Form& form);

// Controls whose widgets reach outside the window's client area.
std::vector<std::string> ControlsOutsideClientArea(const forms::Form& form);
// Controls whose text the view cannot show whole; for a combo box, any of its
// entries once chosen.
std::vector<std::string> TextsThatDoNotFit(const forms::Form& form);
// Both checks, for a shown window.
std::vector<std::string> LayoutFaults(const forms::Form& form);

// Clicks the arrow of a shown combo box with the mouse, as the operator does,
// and waits until its list shows; false when it never does.
bool ClickComboArrow(const forms::ComboBox& combo);

}  // namespace forms_qt::testing
