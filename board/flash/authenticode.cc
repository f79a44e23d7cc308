#include "board/flash/authenticode.h"

#include <algorithm>
#include <optional>

#include "board/flash/signing_key.h"
#include "uefi/handles.h"
#include "uefi/platform/image_signature.h"

namespace board {
namespace {

constexpr uint16_t kDosMagic = 0x5A4D;  // "MZ"
constexpr size_t kPeOffsetField = 0x3C;
constexpr uint32_t kPeMagic = 0x4550;  // "PE"
constexpr size_t kFileHeaderSize = 20;
constexpr uint16_t kPe32PlusMagic = 0x20B;
// In the optional header.
constexpr size_t kChecksumField = 64;
constexpr size_t kDirectoryCountField = 108;
constexpr size_t kCertificateDirectoryField = 144;
constexpr uint32_t kCertificateDirectory = 4;

constexpr uint16_t kCertificateRevision = 0x0200;
constexpr uint16_t kSignedDataCertificate = 0x0002;

enum Tag : uint8_t {
  kInteger = 0x02,
  kOctets = 0x04,
  kIdentifier = 0x06,
  kSequence = 0x30,
  kSet = 0x31,
  kField0 = 0xA0,
  kField1 = 0xA1,
};

constexpr uint8_t kSignedDataId[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
constexpr uint8_t kMessageDigestId[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x04};
constexpr uint8_t kIndirectDataId[] = {0x2B, 0x06, 0x01, 0x04, 0x01, 0x82, 0x37, 0x02, 0x01, 0x04};
constexpr uint8_t kSha256Id[] = {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};

struct SignedImage {
  Digest digest;
  ByteSpan signed_data;
};

// The links from the image to the key. The key signs the attributes; they hold the digest of the content; and
// that holds the digest of the image.
struct SignatureChain {
  ByteSpan image_digest;
  ByteSpan content;
  ByteSpan content_digest;
  ByteSpan attributes;  // from their length on
  ByteSpan signature;
};

// Hashing the file from end to end, less the signature and the two fields that signing changes, gives the
// usual digest for an image without gaps between its sections. Unlike the usual way, it leaves nothing else
// out.
std::optional<SignedImage> SplitImage(ByteSpan image) {
  ByteReader in(image);
  if (in.U16() != kDosMagic) return std::nullopt;
  const uint32_t pe_offset = in.Seek(kPeOffsetField).U32();
  if (in.Seek(pe_offset).U32() != kPeMagic) return std::nullopt;
  const size_t optional_header = in.Skip(kFileHeaderSize).position();
  if (in.U16() != kPe32PlusMagic) return std::nullopt;
  if (in.Seek(optional_header + kDirectoryCountField).U32() <= kCertificateDirectory) return std::nullopt;
  const size_t table = in.Seek(optional_header + kCertificateDirectoryField).U32();
  const size_t table_size = in.U32();
  const size_t body = in.position();
  if (!in.ok() || table < body || table + table_size != image.size()) return std::nullopt;

  const uint32_t entry_size = in.Seek(table).U32();
  ByteReader entry = in.Seek(table).Sub(entry_size);
  entry.Skip(sizeof(entry_size));
  if (entry.U16() != kCertificateRevision || entry.U16() != kSignedDataCertificate) return std::nullopt;

  const auto between = [image](size_t begin, size_t end) { return image.first(end).subspan(begin); };
  const size_t checksum = optional_header + kChecksumField;
  const Digest digest =
      Sha256({between(0, checksum),
              between(checksum + sizeof(uint32_t), optional_header + kCertificateDirectoryField),
              between(body, table)});
  return SignedImage{digest, entry.Rest()};
}

// The content of the next DER element. Both readers fail when it has another tag or does not fit.
ByteReader Element(ByteReader& in, Tag tag) {
  constexpr uint8_t kLongForm = 0x80;
  constexpr size_t kMaxLengthBytes = 3;
  if (in.U8() != tag) in.Fail();
  size_t length = in.U8();
  if (length >= kLongForm) {
    const size_t count = length - kLongForm;
    if (count == 0 || count > kMaxLengthBytes) in.Fail();
    length = 0;
    for (const uint8_t byte : in.Bytes(count)) length = length << 8 | byte;
  }
  return in.Sub(length);
}

void SkipOptional(ByteReader& in, Tag tag) {
  if (ByteReader(in).U8() == tag) Element(in, tag);
}

bool ReadsIdentifier(ByteReader& in, ByteSpan identifier) {
  return std::ranges::equal(Element(in, kIdentifier).Rest(), identifier);
}

// The sequence that is wrapped as content of that type.
ByteReader Content(ByteReader& in, ByteSpan type) {
  ByteReader info = Element(in, kSequence);
  if (!ReadsIdentifier(info, type)) info.Fail();
  ByteReader wrapper = Element(info, kField0);
  return Element(wrapper, kSequence);
}

void RequireSha256(ByteReader& in) {
  ByteReader algorithm = Element(in, kSequence);
  if (!ReadsIdentifier(algorithm, kSha256Id)) in.Fail();
}

ByteSpan ImageDigestIn(ByteReader content) {
  Element(content, kSequence);  // the kind of file
  ByteReader digest = Element(content, kSequence);
  RequireSha256(digest);
  return Element(digest, kOctets).Rest();
}

ByteSpan ContentDigestIn(ByteReader attributes) {
  while (attributes.ok() && !attributes.AtEnd()) {
    ByteReader attribute = Element(attributes, kSequence);
    if (!ReadsIdentifier(attribute, kMessageDigestId)) continue;
    ByteReader values = Element(attribute, kSet);
    return Element(values, kOctets).Rest();
  }
  return {};
}

// A link that cannot be read is empty, and so matches nothing.
SignatureChain ParseSignedData(ByteSpan bytes) {
  SignatureChain chain;
  ByteReader in(bytes);
  ByteReader signed_data = Content(in, kSignedDataId);
  Element(signed_data, kInteger);  // the version
  Element(signed_data, kSet);      // the digest algorithms
  ByteReader content = Content(signed_data, kIndirectDataId);
  chain.image_digest = ImageDigestIn(content);
  chain.content = content.Rest();

  // The certificates and revocation lists that come with a signature are the word of whoever made it.
  SkipOptional(signed_data, kField0);
  SkipOptional(signed_data, kField1);
  ByteReader signers = Element(signed_data, kSet);
  ByteReader signer = Element(signers, kSequence);
  Element(signer, kInteger);   // the version
  Element(signer, kSequence);  // who it claims to be
  RequireSha256(signer);
  ByteReader attributes = signer;
  chain.content_digest = ContentDigestIn(Element(signer, kField0));
  attributes.Skip(sizeof(Tag));
  chain.attributes = attributes.Bytes(signer.position() - attributes.position());
  Element(signer, kSequence);  // the signature's algorithm
  chain.signature = Element(signer, kOctets).Rest();
  return chain;
}

EFI_STATUS EFIAPI Verify(IMAGE_SIGNATURE_PROTOCOL*, const uint8_t* image, size_t size) {
  if (!image) return EFI_INVALID_PARAMETER;
  return HasAuthenticodeSignature({image, size}, BoardCertificate()) ? EFI_SUCCESS : EFI_SECURITY_VIOLATION;
}

}  // namespace

bool HasAuthenticodeSignature(ByteSpan image, ByteSpan certificate) {
  const auto parts = SplitImage(image);
  if (!parts) return false;
  const SignatureChain chain = ParseSignedData(parts->signed_data);
  // The attributes are signed as a set, though they are stored under another tag.
  return std::ranges::equal(chain.image_digest, parts->digest) &&
         std::ranges::equal(chain.content_digest, Sha256({chain.content})) &&
         IsSignedBy(certificate, Sha256({BytesOf(kSet), chain.attributes}), chain.signature);
}

void InstallSignaturePolicy() {
  static IMAGE_SIGNATURE_PROTOCOL policy = {Verify};
  uefi::InstallOnNewHandle(&policy);
}

}  // namespace board
