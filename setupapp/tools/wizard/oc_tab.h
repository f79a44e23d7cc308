// The tuning wizard's OC tab: two questions, the gain that they promise, and applying it.
#pragma once

namespace setupapp {

// Takes the readings that the first step shows, once in a boot.
void FillCpuDramInfo();
void ShowOcTab();

}  // namespace setupapp
