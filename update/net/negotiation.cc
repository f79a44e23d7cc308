#include "update/net/negotiation.h"

namespace update {

void Negotiation::Restart() {
  if (state_ == State::kStopping) state_ = State::kStopped;
  if (IsNegotiatingOrOpened() && !IsOpened()) SendRequest();
}

void Negotiation::Receive(const PppPacket& packet) {
  if (state_ < State::kStopping) return;
  switch (packet.code) {
    case kConfigureRequest:
      return ReceiveRequest(packet);
    case kConfigureAck:
    case kConfigureNak:
    case kConfigureReject:
      return ReceiveAnswer(packet);
    case kTerminateRequest:
    case kTerminateAck:
      return ReceiveTermination(packet);
    default:
      if (!ReceiveOther(packet)) Reply(packet, kCodeReject, packet.whole);
  }
}

void Negotiation::Reply(const PppPacket& packet, Code code, ByteSpan data) {
  channel_.Send(protocol_, code, packet.identifier, data);
}

void Negotiation::Abandon() {
  if (IsOpened()) channel_.Send(protocol_, kTerminateRequest, channel_.NextIdentifier(), {});
  state_ = IsOpened() ? State::kStopping : State::kStopped;
}

// A new request voids the acknowledgement of the old one and, once opened, ours of the peer's too.
void Negotiation::SendRequest() {
  last_request_ = channel_.NextIdentifier();
  if (state_ != State::kAckSent) state_ = State::kRequestSent;
  channel_.Send(protocol_, kConfigureRequest, *last_request_, RequestedOptions());
}

void Negotiation::ReceiveRequest(const PppPacket& packet) {
  const auto options = ParsePppOptions(packet.data);
  if (!options || !IsNegotiatingOrOpened()) return;
  if (IsOpened()) SendRequest();

  const auto [proposed, rejected] = CheckRequest(*options);
  if (proposed.size() == 0 && rejected.size() == 0) {
    Reply(packet, kConfigureAck, packet.data);
    state_ = state_ == State::kAckReceived ? State::kOpened : State::kAckSent;
    return;
  }
  if (proposed.size() > 0) {
    Reply(packet, kConfigureNak, proposed.bytes());
  } else {
    Reply(packet, kConfigureReject, rejected.bytes());
  }
  if (state_ == State::kAckSent) state_ = State::kRequestSent;
}

void Negotiation::ReceiveAnswer(const PppPacket& packet) {
  // An answer to an earlier request says nothing about the present one.
  const auto options = ParsePppOptions(packet.data);
  if (!options || !IsNegotiatingOrOpened() || packet.identifier != last_request_) return;

  if (packet.code == kConfigureAck && (state_ == State::kRequestSent || state_ == State::kAckSent)) {
    state_ = state_ == State::kAckSent ? State::kOpened : State::kAckReceived;
    return;
  }
  for (const PppOption& option : *options) {
    if (packet.code == kConfigureNak) TakeProposal(option);
    if (packet.code == kConfigureReject && !GiveUp(option)) return Abandon();
  }
  SendRequest();
}

void Negotiation::ReceiveTermination(const PppPacket& packet) {
  const bool is_request = packet.code == kTerminateRequest;
  if (is_request) Reply(packet, kTerminateAck, packet.data);

  if (state_ == State::kStopping) {
    state_ = State::kStopped;
  } else if (IsOpened() && is_request) {
    state_ = State::kStopping;
  } else if (IsOpened()) {
    SendRequest();
  } else if (is_request || state_ == State::kAckReceived) {
    state_ = State::kRequestSent;
  }
}

}  // namespace update
