// The pages of KY Flash 3 that fetch an image from the maker's server.
#pragma once

namespace update {

// True when the network stack is enabled. Otherwise offers to enable it, which takes a reset.
bool EnsureNetworkStack();

void StartInternetUpdate();

}  // namespace update
