// The typefaces of a graphical session, read from the firmware's volumes.
#pragma once

#include <array>
#include <optional>

#include "uefi/base.h"

class SkPaint;

namespace ui {

// In the order of loading. The first that can be read is the default.
inline constexpr std::array kGuiFontFiles = {
    "10131007-9EDD-469F-A07A-6D875C1FF85F"_guid,
    "5C617E2E-B148-41C2-A6BA-886BC6A09420"_guid,
    "F1D5B606-ABF8-4DD1-93F3-165EFB07C8A1"_guid,
};

// A file that is missing or is no font is skipped.
void LoadGuiFonts();
void FreeGuiFonts();

// An anti-aliased paint for UTF-32 text in that font, or in the default one when it is not loaded.
SkPaint MakeTextPaint(const std::optional<EFI_GUID>& font, int size);

}  // namespace ui
