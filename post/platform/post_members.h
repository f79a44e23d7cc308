// The board's additions to POST.
#pragma once

namespace post {

// Tells the platform that a POST screen is up: at once if there is console input, else when it arrives.
void SignalPostConsoleReady();

// Lets the platform look at the keyboard too.
void CallPostKeyCheck();

// Asks for setup if an earlier boot phase has left word to do so.
void CheckSetupRequestHob();

// Offers Ctrl+P for the management engine's own setup. False: there is no screen to restore.
bool OfferMebxHotKey();
void WithdrawMebxHotKey();

}  // namespace post
