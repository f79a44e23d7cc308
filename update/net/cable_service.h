// The cable link: an address from the platform's DHCP client, which runs for as long as the service exists.
#pragma once

#include "uefi/event.h"
#include "uefi/protocols/ip4_config.h"

namespace update {

class CableService {
 public:
  explicit CableService(EFI_IP4_CONFIG_PROTOCOL& dhcp);
  CableService(const CableService&) = delete;
  CableService& operator=(const CableService&) = delete;
  ~CableService();

  // The caller frees the lease's route table. EFI_NOT_READY when no address came, even after one restart.
  EFI_STATUS Cable_Start(EFI_IP4_IPCONFIG_DATA& lease);

 private:
  bool RequestAddress();
  bool CopyLease(EFI_IP4_IPCONFIG_DATA& lease);

  EFI_IP4_CONFIG_PROTOCOL& dhcp_;
  bool done_ = false;
  uefi::Event done_event_;
  uefi::Event reconfig_event_;
};

}  // namespace update
