// The picture service, on the packages that tools/pack_pictures.py puts into the firmware volume.
#pragma once

namespace board {

void InstallPictureService();

}  // namespace board
