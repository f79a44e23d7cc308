// Raw frames of a network card that several users share.
#pragma once

#include "uefi/protocols/simple_network.h"

struct EFI_MANAGED_NETWORK_CONFIG_DATA {
  uint32_t ReceivedQueueTimeoutValue;
  uint32_t TransmitQueueTimeoutValue;
  uint16_t ProtocolTypeFilter;
  BOOLEAN EnableUnicastReceive;
  BOOLEAN EnableMulticastReceive;
  BOOLEAN EnableBroadcastReceive;
  BOOLEAN EnablePromiscuousReceive;
  BOOLEAN FlushQueuesOnReset;
  BOOLEAN EnableReceiveTimestamps;
  BOOLEAN DisableBackgroundPolling;
};
static_assert(sizeof(EFI_MANAGED_NETWORK_CONFIG_DATA) == 20);

struct EFI_MANAGED_NETWORK_RECEIVE_DATA {
  EFI_TIME Timestamp;
  EFI_EVENT RecycleEvent;
  uint32_t PacketLength;
  uint32_t HeaderLength;
  uint32_t AddressLength;
  uint32_t DataLength;
  BOOLEAN BroadcastFlag;
  BOOLEAN MulticastFlag;
  BOOLEAN PromiscuousFlag;
  uint16_t ProtocolType;
  const EthernetAddress* DestinationAddress;
  const EthernetAddress* SourceAddress;
  const uint8_t* MediaHeader;
  const uint8_t* PacketData;
};
static_assert(sizeof(EFI_MANAGED_NETWORK_RECEIVE_DATA) == 80);

struct EFI_MANAGED_NETWORK_TRANSMIT_DATA {
  EFI_MAC_ADDRESS* DestinationAddress;  // Null when the first fragment starts with the media header.
  EFI_MAC_ADDRESS* SourceAddress;
  uint16_t ProtocolType;
  uint32_t DataLength;
  uint16_t HeaderLength;
  uint16_t FragmentCount;
  EFI_FRAGMENT_DATA FragmentTable[1];
};
static_assert(sizeof(EFI_MANAGED_NETWORK_TRANSMIT_DATA) == 48);

struct EFI_MANAGED_NETWORK_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
  union {
    EFI_MANAGED_NETWORK_RECEIVE_DATA* RxData;
    EFI_MANAGED_NETWORK_TRANSMIT_DATA* TxData;
  };
};

struct EFI_MANAGED_NETWORK_PROTOCOL {
  static constexpr EFI_GUID kGuid = "7AB33A91-ACE5-4326-B572-E7EE33D39F16"_guid;
  static constexpr EFI_GUID kServiceBinding = "F36FF770-A7E1-42CF-9ED2-56F0F271F44C"_guid;
  using Self = EFI_MANAGED_NETWORK_PROTOCOL;

  EFI_STATUS(EFIAPI* GetModeData)(Self*, EFI_MANAGED_NETWORK_CONFIG_DATA*, EFI_SIMPLE_NETWORK_MODE*);
  // Null resets the instance and aborts its tokens.
  EFI_STATUS(EFIAPI* Configure)(Self*, EFI_MANAGED_NETWORK_CONFIG_DATA*);
  void* McastIpToMac;
  void* Groups;
  EFI_STATUS(EFIAPI* Transmit)(Self*, EFI_MANAGED_NETWORK_COMPLETION_TOKEN*);
  EFI_STATUS(EFIAPI* Receive)(Self*, EFI_MANAGED_NETWORK_COMPLETION_TOKEN*);
  // Null cancels every token.
  EFI_STATUS(EFIAPI* Cancel)(Self*, EFI_MANAGED_NETWORK_COMPLETION_TOKEN*);
  EFI_STATUS(EFIAPI* Poll)(Self*);
};
static_assert(sizeof(EFI_MANAGED_NETWORK_PROTOCOL) == 64);
