// The build settings of every layer, in one place for whoever ports the driver to a board.
#include "engine/settings.h"

#include "post/settings.h"
#include "setupapp/boardinfo/identity.h"
#include "setupapp/settings.h"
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

const uint16_t setupapp::kMenulessForm = 10004;
const EFI_GUID setupapp::kOnRequestFormSet = "80E1202E-2697-4264-9CC9-80762C3E5863"_guid;

constexpr setupapp::DefaultFavorite kDefaultFavorites[] = {
    {6696, 10008}, {6838, 10008}, {6840, 10008}, {6842, 10008}, {6844, 10008}, {6846, 10008}, {6847, 10008},
    {7120, 10008}, {6887, 10008}, {6891, 10008}, {6889, 10008}, {6893, 10008}, {6897, 10008}, {6895, 10008},
    {6937, 10008}, {397, 10038},  {399, 10038},  {861, 10038},  {863, 10038},  {726, 10038},  {4305, 10009},
    {5044, 10009}, {39, 10014},   {6211, 10014}, {6213, 10014}, {6215, 10014}, {6219, 10014}, {5403, 10014},
    {37, 10014},   {5844, 10014}, {5046, 10014}};
const std::span<const setupapp::DefaultFavorite> setupapp::DEFAULT_FAVORITES = kDefaultFavorites;

constexpr uint16_t kFormsOutsideTreeMap[] = {
    10041, 10047, 10057, 10061, 10062, 10063, 10064, 10066, 10067, 10068, 10069, 10070, 10071,
    10072, 10073, 10074, 10084, 10095, 10122, 10123, 10125, 10127, 10128, 10130, 10131, 10132,
    10133, 10134, 10135, 10136, 10137, 10138, 10140, 10141, 10144, 10145, 10146, 10147, 10148,
    10149, 10156, 10160, 10161, 10162, 10163, 10167, 10183, 10184, 10186, 10187, 10188, 10211,
    10212, 10213, 10214, 10216, 10217, 10218, 10220, 10230, 10231, 10232, 10233, 10234, 10235,
    10236, 10237, 10238, 10239, 10240, 10266, 10267, 10268, 10269, 10270, 10513};
const std::span<const uint16_t> setupapp::TREE_MAP_NOT_EXPANDED_FORMS = kFormsOutsideTreeMap;

constexpr uint16_t kFormsOutsideReview[] = {
    10004, 10040, 10041, 10043, 10044, 10045, 10046, 10047, 10057, 10061, 10062, 10063, 10064, 10066,
    10067, 10068, 10069, 10070, 10071, 10072, 10073, 10074, 10075, 10076, 10077, 10078, 10079, 10084,
    10095, 10096, 10122, 10123, 10124, 10125, 10127, 10128, 10129, 10130, 10131, 10132, 10133, 10134,
    10135, 10136, 10137, 10138, 10139, 10140, 10141, 10142, 10143, 10144, 10145, 10146, 10147, 10148,
    10149, 10150, 10151, 10160, 10161, 10162, 10163, 10164, 10165, 10167, 10183, 10184, 10186, 10187,
    10188, 10203, 10211, 10212, 10213, 10214, 10218, 10220, 10230, 10231, 10232, 10233, 10234, 10235,
    10236, 10237, 10238, 10239, 10240, 10266, 10267, 10268, 10269, 10270, 10285, 10513, 10533, 11399};
const std::span<const uint16_t> setupapp::REVIEW_EXCLUDED_FORMS = kFormsOutsideReview;
