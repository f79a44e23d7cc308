// The Device Path protocol: a packed list of nodes that ends with an end node.
#pragma once

#include "uefi/base.h"

struct EFI_DEVICE_PATH_PROTOCOL {
  static constexpr EFI_GUID kGuid = "09576E91-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint8_t Type;
  uint8_t SubType;
  uint8_t Length[2];
};
static_assert(sizeof(EFI_DEVICE_PATH_PROTOCOL) == 4);

constexpr uint8_t HARDWARE_DEVICE_PATH = 1;
constexpr uint8_t HW_PCI_DP = 1;
constexpr uint8_t HW_PCCARD_DP = 2;
constexpr uint8_t HW_MEMMAP_DP = 3;
constexpr uint8_t HW_VENDOR_DP = 4;

constexpr uint8_t ACPI_DEVICE_PATH = 2;
constexpr uint8_t ACPI_DP = 1;

constexpr uint8_t MESSAGING_DEVICE_PATH = 3;
constexpr uint8_t MSG_ATAPI_DP = 1;
constexpr uint8_t MSG_SCSI_DP = 2;
constexpr uint8_t MSG_FIBRECHANNEL_DP = 3;
constexpr uint8_t MSG_1394_DP = 4;
constexpr uint8_t MSG_USB_DP = 5;
constexpr uint8_t MSG_I2O_DP = 6;
constexpr uint8_t MSG_INFINIBAND_DP = 9;
constexpr uint8_t MSG_VENDOR_DP = 10;
constexpr uint8_t MSG_MAC_ADDR_DP = 11;
constexpr uint8_t MSG_IPv4_DP = 12;
constexpr uint8_t MSG_IPv6_DP = 13;
constexpr uint8_t MSG_UART_DP = 14;
constexpr uint8_t MSG_USB_CLASS_DP = 15;
constexpr uint8_t MSG_USB_WWID_DP = 16;
constexpr uint8_t MSG_DEVICE_LOGICAL_UNIT_DP = 17;
constexpr uint8_t MSG_SATA_DP = 18;
constexpr uint8_t MSG_ISCSI_DP = 19;
constexpr uint8_t MSG_NVME_NAMESPACE_DP = 23;

constexpr uint8_t MEDIA_DEVICE_PATH = 4;
constexpr uint8_t MEDIA_HARDDRIVE_DP = 1;
constexpr uint8_t MEDIA_CDROM_DP = 2;
constexpr uint8_t MEDIA_VENDOR_DP = 3;
constexpr uint8_t MEDIA_FILEPATH_DP = 4;
constexpr uint8_t MEDIA_PIWG_FW_FILE_DP = 6;
constexpr uint8_t MEDIA_PIWG_FW_VOL_DP = 7;

constexpr uint8_t BBS_DEVICE_PATH = 5;
constexpr uint8_t BBS_BBS_DP = 1;

constexpr uint8_t END_DEVICE_PATH_TYPE = 0x7F;
constexpr uint8_t END_INSTANCE_DEVICE_PATH_SUBTYPE = 0x01;
constexpr uint8_t END_ENTIRE_DEVICE_PATH_SUBTYPE = 0xFF;
