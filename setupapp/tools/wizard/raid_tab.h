// The tuning wizard's RAID tab: switching the controller to RAID, and creating one volume.
#pragma once

namespace setupapp {

// Starts with the ports if the controller is in RAID mode, else offers to switch it.
void ShowRaidTab();

}  // namespace setupapp
