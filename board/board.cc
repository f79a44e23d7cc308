#include "board/board.h"

#include "board/console/console.h"
#include "board/pointer/pointer.h"

namespace board {

void InstallServices([[maybe_unused]] EFI_HANDLE image) {
  // A service may rely on those above it.
  InstallConsoleServices();
  InstallPointerService();
}

}  // namespace board
