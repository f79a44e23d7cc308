// KY Mode: the one-screen overview of the machine.
#pragma once

namespace setupapp {

void BuildKySystemSummary();
void EnterKyMode();

void BootMenuKey();  // F8

}  // namespace setupapp
