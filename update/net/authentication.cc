#include "update/net/authentication.h"

#include <mbedtls/md5.h>

#include "update/net/trace.h"

namespace update {
namespace {

enum PapCode : uint8_t { kAuthenticateRequest = 1, kAuthenticateAck, kAuthenticateNak };
enum ChapCode : uint8_t { kChallenge = 1, kResponse, kSuccess, kFailure };

using Md5 = std::array<uint8_t, 16>;

Md5 MD5_Digest(std::initializer_list<ByteSpan> parts) {
  Md5 digest{};
  mbedtls_md5_context context;
  mbedtls_md5_init(&context);
  mbedtls_md5_starts_ret(&context);
  for (const ByteSpan part : parts) mbedtls_md5_update_ret(&context, part.data(), part.size());
  mbedtls_md5_finish_ret(&context, digest.data());
  mbedtls_md5_free(&context);
  return digest;
}

}  // namespace

void Authentication::Start(std::optional<PppProtocol> protocol) {
  if (protocol == PppProtocol::kPap) DebugPrint("!!PPP PAP Configure Request!!\n");
  if (protocol == PppProtocol::kChap) DebugPrint("!!PPP CHAP Configure Request!!\n");
  protocol_ = protocol;
  verdict_ = protocol ? Verdict::kPending : Verdict::kAccepted;
  challenge_.clear();
  Restart();
}

void Authentication::Restart() {
  if (verdict_ != Verdict::kPending) return;
  if (protocol_ == PppProtocol::kPap) PAP_Send_Authentication();
  if (!challenge_.empty()) CHAP_Send_Response();
}

void Authentication::Receive(PppProtocol protocol, const PppPacket& packet) {
  if (protocol != protocol_) return;
  protocol == PppProtocol::kPap ? PPP_PAP_Interpret(packet) : PPP_CHAP_Interpret(packet);
}

void Authentication::PAP_Send_Authentication() {
  DebugPrint("PAP Send Authentication\n");
  ByteVector data;
  // A vector that grew would leave copies behind.
  data.reserve(1 + name_.size() + 1 + password_.size());
  for (const std::string_view text : {name_, password_}) {
    data.push_back(text.size());
    data.insert(data.end(), text.begin(), text.end());
  }
  channel_.Send(PppProtocol::kPap, kAuthenticateRequest, channel_.NextIdentifier(), data);
  uefi::Wipe(data);
}

void Authentication::PPP_PAP_Interpret(const PppPacket& packet) {
  if (packet.code == kAuthenticateAck) verdict_ = Verdict::kAccepted;
  if (packet.code == kAuthenticateNak) verdict_ = Verdict::kRefused;
}

// The peer may challenge again at any time.
void Authentication::PPP_CHAP_Interpret(const PppPacket& packet) {
  if (packet.code == kSuccess) verdict_ = Verdict::kAccepted;
  if (packet.code == kFailure) verdict_ = Verdict::kRefused;
  if (packet.code != kChallenge) return;

  ByteReader in(packet.data);
  const ByteSpan value = in.Bytes(in.U8());
  if (value.empty()) return;
  challenge_identifier_ = packet.identifier;
  challenge_ = ToVector(value);
  CHAP_Send_Response();
}

void Authentication::CHAP_Send_Response() {
  const Md5 digest = MD5_Digest({BytesOf(challenge_identifier_), ElementBytes(password_), challenge_});
  ByteVector data = ByteWriter().U8(digest.size()).Bytes(digest).Bytes(ElementBytes(name_)).Take();
  channel_.Send(PppProtocol::kChap, kResponse, challenge_identifier_, data);
  uefi::Wipe(data);
}

}  // namespace update
