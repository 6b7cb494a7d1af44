// The machine's CD drives through libcdio, audio read with paranoia's error
// correction.
#pragma once

#include <memory>

#include "platform/cd/cd_drive.h"

namespace cd {

std::shared_ptr<DriveSource> MakeCdioDriveSource();

}  // namespace cd
