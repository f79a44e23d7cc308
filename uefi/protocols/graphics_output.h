// The Graphics Output protocol.
#pragma once

#include "uefi/base.h"

struct EFI_GRAPHICS_OUTPUT_BLT_PIXEL {
  uint8_t Blue;
  uint8_t Green;
  uint8_t Red;
  uint8_t Reserved;

  bool operator==(const EFI_GRAPHICS_OUTPUT_BLT_PIXEL&) const = default;
};

enum EFI_GRAPHICS_PIXEL_FORMAT : uint32_t {
  PixelRedGreenBlueReserved8BitPerColor,
  PixelBlueGreenRedReserved8BitPerColor,
  PixelBitMask,
  PixelBltOnly,
};

enum EFI_GRAPHICS_OUTPUT_BLT_OPERATION : uint32_t {
  EfiBltVideoFill,
  EfiBltVideoToBltBuffer,
  EfiBltBufferToVideo,
  EfiBltVideoToVideo,
};

struct EFI_GRAPHICS_OUTPUT_MODE_INFORMATION {
  uint32_t Version;
  uint32_t HorizontalResolution;
  uint32_t VerticalResolution;
  EFI_GRAPHICS_PIXEL_FORMAT PixelFormat;
  uint32_t PixelInformation[4];
  uint32_t PixelsPerScanLine;
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_MODE_INFORMATION) == 36);

struct EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE {
  uint32_t MaxMode;
  uint32_t Mode;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info;
  size_t SizeOfInfo;
  EFI_PHYSICAL_ADDRESS FrameBufferBase;
  size_t FrameBufferSize;
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE) == 40);

struct EFI_GRAPHICS_OUTPUT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "9042A9DE-23DC-4A38-96FB-7ADED080516A"_guid;
  using Self = EFI_GRAPHICS_OUTPUT_PROTOCOL;

  // The caller frees `*info`.
  EFI_STATUS(EFIAPI* QueryMode)
  (Self*, uint32_t mode, size_t* info_size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** info);
  EFI_STATUS(EFIAPI* SetMode)(Self*, uint32_t mode);
  EFI_STATUS(EFIAPI* Blt)
  (Self*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION, size_t source_x,
   size_t source_y, size_t destination_x, size_t destination_y, size_t width, size_t height,
   size_t row_bytes);
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE* Mode;
};
static_assert(sizeof(EFI_GRAPHICS_OUTPUT_PROTOCOL) == 32);
