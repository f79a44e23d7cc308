// A USB host controller, of which the driver asks only what its root ports have plugged in.
#pragma once

#include "uefi/base.h"

struct EFI_USB_PORT_STATUS {
  uint16_t PortStatus;
  uint16_t PortChangeStatus;
};

constexpr uint16_t USB_PORT_STAT_CONNECTION = 0x0001;

struct EFI_USB2_HC_PROTOCOL {
  static constexpr EFI_GUID kGuid = "3E745226-9818-45B6-A2AC-D7CD0E8BA2BC"_guid;
  using Self = EFI_USB2_HC_PROTOCOL;

  void* GetCapability;
  void* Reset;
  void* GetState;
  void* SetState;
  void* ControlTransfer;
  void* BulkTransfer;
  void* AsyncInterruptTransfer;
  void* SyncInterruptTransfer;
  void* IsochronousTransfer;
  void* AsyncIsochronousTransfer;
  // Ports count from 0. It reads the controller's registers, and makes no transfer.
  EFI_STATUS(EFIAPI* GetRootHubPortStatus)(Self*, uint8_t port, EFI_USB_PORT_STATUS*);
  void* SetRootHubPortFeature;
  void* ClearRootHubPortFeature;
  uint16_t MajorRevision;
  uint16_t MinorRevision;
};
static_assert(sizeof(EFI_USB2_HC_PROTOCOL) == 112);
