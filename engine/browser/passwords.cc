#include "engine/browser/passwords.h"

#include <mbedtls/md.h>
#include <mbedtls/pkcs5.h>

#include <algorithm>

#include "engine/browser/secret_bytes.h"
#include "engine/core/hooks.h"
#include "engine/data/engine_state.h"
#include "engine/data/model.h"
#include "engine/ifr/question.h"
#include "engine/variables/cache.h"
#include "uefi/hardware.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/scope.h"
#include "uefi/system_table.h"

namespace engine {
namespace {

constexpr size_t kImageSize = sizeof(PasswordImage);
static_assert(kImageSize == sizeof(PASSWORD_RECORD::user_password));

// PBKDF2-HMAC-SHA256 of the password, zero-padded to the size of an image.
struct HashedImage {
  // No key types this character, and none is scrambled into it. Another hash would need another marker.
  static constexpr uint16_t kMarker = 0xFFFF;
  static constexpr unsigned kIterations = 20'000;

  uint16_t marker = kMarker;
  std::array<uint8_t, 14> salt{};
  std::array<uint8_t, 24> hash{};
};
static_assert(sizeof(HashedImage) == kImageSize);

const mbedtls_md_info_t* Sha256() { return mbedtls_md_info_from_type(MBEDTLS_MD_SHA256); }

bool EqualInConstantTime(ByteSpan a, ByteSpan b) {
  if (a.size() != b.size()) return false;
  volatile uint8_t difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference = difference | (a[i] ^ b[i]);
  return difference == 0;
}

// A salt need not be secret, only new.
void MakeSalt(MutableByteSpan salt) {
  uint32_t& salts_made = EngineState::Current().browser.salts_made;
  EFI_TIME now{};
  gRT->GetTime(&now, nullptr);
  const ByteVector seed = ByteWriter().Write(now).U64(uefi::ReadTsc()).U32(++salts_made).Take();
  std::array<uint8_t, MBEDTLS_MD_MAX_SIZE> digest{};
  mbedtls_md(Sha256(), seed.data(), seed.size(), digest.data());
  std::copy_n(digest.begin(), salt.size(), salt.begin());
}

// Fills in the hash for the image's salt. Fails only when memory is short.
bool DeriveHash(std::u16string_view password, HashedImage& image) {
  SecretBytes padded = SecretBytes::OfText(password, kImageSize);
  mbedtls_md_context_t hmac;
  mbedtls_md_init(&hmac);
  const uefi::OnExit wipe([&hmac] { mbedtls_md_free(&hmac); });
  return mbedtls_md_setup(&hmac, Sha256(), /*hmac=*/1) == 0 &&
         mbedtls_pkcs5_pbkdf2_hmac(&hmac, padded.bytes().data(), kImageSize, image.salt.data(),
                                   image.salt.size(), HashedImage::kIterations, image.hash.size(),
                                   image.hash.data()) == 0;
}

bool MatchesOldForm(const PasswordImage& image, std::u16string_view typed) {
  SecretBytes candidate = SecretBytes::OfText(typed, kImageSize);
  const bool as_typed = EqualInConstantTime(candidate.bytes(), image);
  CallHookWithArgs(HOOK_ENCODE_PASSWORD, candidate.bytes());
  const bool scrambled = EqualInConstantTime(candidate.bytes(), image);
  return as_typed || scrambled;
}

SecretBytes ReadField(const CONTROL_RECORD& question) {
  SecretBytes field(GetQuestionWidth(question.question));
  ReadVariableValue(question.variable, question.offset, field.bytes());
  return field;
}

// The password as another driver's question stores it.
SecretBytes ToField(const CONTROL_RECORD& question, std::u16string_view password) {
  SecretBytes field = SecretBytes::OfText(password, GetQuestionWidth(question.question));
  if (IsPasswordEncoded(question)) EncodePassword(field.bytes());
  return field;
}

}  // namespace

std::optional<PasswordImage> HashPassword(std::u16string_view password) {
  if (password.empty()) return PasswordImage{};
  HashedImage image;
  MakeSalt(image.salt);
  if (!DeriveHash(password, image)) return std::nullopt;
  return ByteReader(BytesOf(image)).Read<PasswordImage>();
}

bool VerifyPassword(const PasswordImage& image, std::u16string_view typed) {
  auto candidate = ByteReader(image).Read<HashedImage>();
  if (candidate.marker != HashedImage::kMarker) return MatchesOldForm(image, typed);
  return DeriveHash(typed, candidate) && EqualInConstantTime(BytesOf(candidate), image);
}

bool IsSetupPassword(const CONTROL_RECORD& question) {
  return question.variable == kPasswordVariable && question.question.Is(IfrOpcode::kPassword) &&
         (question.offset == offsetof(PASSWORD_RECORD, user_password) ||
          question.offset == offsetof(PASSWORD_RECORD, administrator_password));
}

bool IsPasswordSet(const CONTROL_RECORD& question) {
  return ByteReader(ReadField(question).bytes()).U16() != 0;
}

bool ComparePassword(const CONTROL_RECORD& question, std::u16string_view typed) {
  if (!IsSetupPassword(question)) {
    return EqualInConstantTime(ReadField(question).bytes(), ToField(question, typed).bytes());
  }
  PasswordImage image{};
  const uefi::OnExit wipe([&image] { uefi::Wipe(image); });
  return !EFI_ERROR(ReadVariableValue(question.variable, question.offset, image)) &&
         VerifyPassword(image, typed);
}

EFI_STATUS WritePassword(const CONTROL_RECORD& question, std::u16string_view password) {
  if (!IsSetupPassword(question)) {
    return WriteVariableValue(question.variable, question.offset, ToField(question, password).bytes());
  }
  const auto image = HashPassword(password);
  return image ? WriteVariableValue(question.variable, question.offset, *image) : EFI_OUT_OF_RESOURCES;
}

}  // namespace engine
