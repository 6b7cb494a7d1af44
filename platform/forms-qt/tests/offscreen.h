// The view installed once per test binary, offscreen, and a few turns of Qt's loop.
#pragma once

#include <QApplication>

#include "platform/forms-qt/testing/window_check.h"
#include "platform/forms-qt/view.h"

namespace testing {

inline void EnsureOffscreenView() { forms_qt::testing::UseOffscreenView(); }

inline void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace testing
