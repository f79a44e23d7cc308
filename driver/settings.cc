// The build settings of every layer, in one place for whoever ports the driver to a board.
#include "engine/settings.h"

#include <algorithm>

#include "post/settings.h"
#include "setupapp/boardinfo/identity.h"
#include "setupapp/settings.h"
#include "uefi/platform/board_forms.h"
#include "update/settings.h"

const engine::EngineVersion engine::kEngineVersion = {
    .major = 0x2, .minor = 0x17, .build = 0x1246, .year = 0x2018};
const uint16_t engine::kPasswordMultiplier = 0x6D2B;

const std::string_view setupapp::kBoardModel = "YRN KESTREL X BRIGADE";
const std::string_view setupapp::kBiosVersion = "1101";
const std::string_view setupapp::kBiosDate = "02/27/2018";

const uint64_t post::kEpMaskA = 0x5C3E91A7D24B68F1;
const uint64_t post::kEpMaskB = 0xB17F04C9E6832DA5;
// The sample board has no such keys, and no key has the digest zero.
const std::array<post::Sha256Digest, 2> post::kKnownKeyDigests = {};

const char update::kIndexModelName[] = "YRN-KESTREL-X-BRIGADE";
const char update::UpdateServerHostName[] = "update.velk.example";
const char update::kAlternateUpdateServerHostName[] = "mirror.velk.example";
const EFI_IPv4_ADDRESS update::kFallbackDnsServer = {192, 0, 2, 53};

const char setupapp::kSecureErasePassword[] = "VelkSSD";

const char16_t update::kConsoleLockPassword[] = u"KyFlashLock";
constexpr EFI_GUID kExtractionGuids[] = {
    "FC1BCDB0-7D31-49AA-936A-A4600D9DD083"_guid,  // CRC-32
    "EE4E5898-3914-4259-9D6E-DC7BD79403CF"_guid,  // LZMA
};
const std::span<const EFI_GUID> update::kSectionExtractionGuids = kExtractionGuids;

const uint16_t setupapp::kMenulessForm = board_form::kMenuless;
const EFI_GUID setupapp::kOnRequestFormSet = kOnRequestFormSetGuid;

constexpr auto kDefaultFavorites = [] {
  std::array<setupapp::DefaultFavorite, std::size(board_form::kDefaultFavourites)> favorites{};
  std::ranges::transform(board_form::kDefaultFavourites, favorites.begin(),
                         [](const BOARD_QUESTION& question) {
                           return setupapp::DefaultFavorite{question.prompt, question.form_id};
                         });
  return favorites;
}();
const std::span<const setupapp::DefaultFavorite> setupapp::DEFAULT_FAVORITES = kDefaultFavorites;

const std::span<const uint16_t> setupapp::TREE_MAP_NOT_EXPANDED_FORMS = board_form::kOutsideFavourites;
const std::span<const uint16_t> setupapp::REVIEW_EXCLUDED_FORMS = board_form::kOutsideReview;
