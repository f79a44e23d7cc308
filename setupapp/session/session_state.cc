#include "setupapp/session/session_state.h"

#include <vector>

namespace setupapp {
namespace {

std::vector<std::function<void()>> clean_ups;

}  // namespace

void AtSessionEnd(std::function<void()> clean_up) { clean_ups.push_back(std::move(clean_up)); }

void EndSessionState() {
  // A clean-up may bring back state that has gone already, and so add to the list.
  while (!clean_ups.empty()) {
    const std::function<void()> clean_up = std::move(clean_ups.back());
    clean_ups.pop_back();
    clean_up();
  }
}

}  // namespace setupapp
