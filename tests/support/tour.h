// A walk through every page and dialog of the graphical setup, in any language.
#pragma once

#include <functional>
#include <string>

#include "tests/fake_firmware/drive.h"
#include "tests/support/setup_fixture.h"

class TourTest : public SetupTest {
 protected:
  // Runs while a page is on show. Its name would do for a file.
  using Look = std::function<void(const std::string& name)>;

  // Each starts and ends in Advanced Mode, and changes no setting. The pages are the setup's own, with the
  // dialogs among them; the forms are the board's.
  // Advanced Mode on a board whose network drivers are on, so that the internet pages open at once.
  void EnterTourSetup();

  void VisitDialogs(const Look& look);
  void VisitPages(const Look& look);
  void VisitForms(const Look& look);
  // Ends every dialog and goes back to the first tab.
  void Leave();

  fake::Drive stick{fake::PartitionPath(fake::UsbPath(1))};

 private:
  void Visit(const std::string& name, const std::function<void()>& open, const Look& look);
  void VisitTools(const Look& look);
  void VisitInternetPages(const Look& look);
};
