#include "board/network/pppoe_encapsulation.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "uefi/bytes.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/network_stack.h"
#include "uefi/protocols/simple_network.h"

namespace board {
namespace {

using Card = EFI_SIMPLE_NETWORK_PROTOCOL;

constexpr uint16_t kEtherTypeIp = 0x0800;
constexpr uint16_t kEtherTypeArp = 0x0806;
constexpr size_t kEtherTypeOffset = 2 * sizeof(EthernetAddress);
constexpr size_t kEthernetHeaderSize = kEtherTypeOffset + sizeof(uint16_t);

constexpr size_t kArpFormatSize = 6;  // The kinds and sizes of the addresses.
constexpr uint16_t kArpRequest = 1;
constexpr uint16_t kArpReply = 2;

// Stands between the stock network stack and one card. The stack calls it at TPL_CALLBACK.
class Tunnel {
 public:
  explicit Tunnel(Card& card) : card_(card), stock_(card) {}

  const Card& card() const { return card_; }

  void Configure(const PppoeEncapsulationBlock& block) {
    const bool is_ours = block.Enabled && block.ClientAddress == card_.Mode->CurrentAddress.Ethernet;
    session_ = is_ours ? std::optional(block) : std::nullopt;
    arp_replies_.clear();
  }

  EFI_STATUS Transmit(size_t header_size, size_t size, void* frame, EFI_MAC_ADDRESS* source,
                      EFI_MAC_ADDRESS* destination, uint16_t* ether_type) {
    ByteReader in({static_cast<const uint8_t*>(frame), size});
    const uint16_t type_in_frame = in.Skip(kEtherTypeOffset).BigU16();
    const uint16_t type = header_size != 0 && ether_type ? *ether_type : type_in_frame;
    if (!session_ || (type != kEtherTypeIp && type != kEtherTypeArp)) {
      return stock_.Transmit(&card_, header_size, size, frame, source, destination, ether_type);
    }
    if (type == kEtherTypeArp) {
      AnswerArp(in);
      answered_.push_back(frame);
      return EFI_SUCCESS;
    }
    ByteVector wrapped = Wrap(in.Rest());
    const EFI_STATUS status =
        stock_.Transmit(&card_, 0, wrapped.size(), wrapped.data(), nullptr, nullptr, nullptr);
    if (!EFI_ERROR(status)) in_flight_.push_back({std::move(wrapped), frame});
    return status;
  }

  // The stack must get back the very buffers that it gave.
  EFI_STATUS GetStatus(uint32_t* interrupts, void** transmitted) {
    const EFI_STATUS status = stock_.GetStatus(&card_, interrupts, transmitted);
    if (EFI_ERROR(status) || !transmitted) return status;
    const auto sent = std::ranges::find(in_flight_, *transmitted,
                                        [](InFlight& entry) -> void* { return entry.wrapped.data(); });
    if (sent != in_flight_.end()) {
      *transmitted = sent->original;
      in_flight_.erase(sent);
    } else if (!*transmitted && !answered_.empty()) {
      *transmitted = answered_.back();
      answered_.pop_back();
    }
    return status;
  }

  EFI_STATUS Receive(size_t* header_size, size_t* size, void* frame, EFI_MAC_ADDRESS* source,
                     EFI_MAC_ADDRESS* destination, uint16_t* ether_type) {
    if (!session_) return stock_.Receive(&card_, header_size, size, frame, source, destination, ether_type);

    const MutableByteSpan buffer(static_cast<uint8_t*>(frame), *size);
    if (!arp_replies_.empty()) {
      *size = arp_replies_.back().size();
      if (!uefi::StoreBytes(buffer, 0, arp_replies_.back())) return EFI_BUFFER_TOO_SMALL;
      arp_replies_.pop_back();
    } else {
      const EFI_STATUS status = stock_.Receive(&card_, nullptr, size, frame, nullptr, nullptr, nullptr);
      if (EFI_ERROR(status)) return status;
      *size = Unwrap(buffer.first(*size));
    }

    ByteReader in(buffer);
    if (header_size) *header_size = kEthernetHeaderSize;
    if (destination) *destination = {in.Read<EthernetAddress>()};
    if (source) *source = {in.Seek(sizeof(EthernetAddress)).Read<EthernetAddress>()};
    if (ether_type) *ether_type = in.Seek(kEtherTypeOffset).BigU16();
    return EFI_SUCCESS;
  }

 private:
  struct InFlight {
    ByteVector wrapped;
    void* original;
  };

  // A session frame up to its length field.
  ByteWriter SessionHeader(const EthernetAddress& to, const EthernetAddress& from) const {
    ByteWriter out;
    out.Bytes(to).Bytes(from).BigU16(session_->EtherType);
    out.U8(session_->VersionAndType).U8(session_->Code).U16(session_->SessionId);
    return out;
  }

  ByteVector Wrap(ByteSpan packet) const {
    ByteWriter out = SessionHeader(session_->ServerAddress, session_->ClientAddress);
    return out.BigU16(sizeof(uint16_t) + packet.size()).BigU16(session_->PppProtocol).Bytes(packet).Take();
  }

  // Turns an IP packet of the session into a plain Ethernet frame, in place. Returns the frame's size.
  size_t Unwrap(MutableByteSpan frame) const {
    const ByteWriter header = SessionHeader(session_->ClientAddress, session_->ServerAddress);
    ByteReader in(frame);
    if (!std::ranges::equal(in.Bytes(header.size()), header.bytes())) return frame.size();
    ByteReader payload = in.Sub(in.BigU16());
    if (payload.BigU16() != session_->PppProtocol) return frame.size();

    const ByteSpan packet = payload.Rest();
    uefi::StoreBytes(frame, kEtherTypeOffset, ByteWriter().BigU16(kEtherTypeIp).bytes());
    std::ranges::copy(packet, frame.begin() + kEthernetHeaderSize);
    return kEthernetHeaderSize + packet.size();
  }

  // Whatever the address, the way to it is through the concentrator.
  void AnswerArp(ByteReader in) {
    const ByteSpan format = in.Bytes(kArpFormatSize);
    const uint16_t operation = in.BigU16();
    const ByteSpan asker = in.Bytes(sizeof(EthernetAddress) + sizeof(EFI_IPv4_ADDRESS));
    const auto wanted = in.Skip(sizeof(EthernetAddress)).Read<EFI_IPv4_ADDRESS>();
    if (!in.ok() || operation != kArpRequest) return;

    ByteWriter out;
    out.Bytes(session_->ClientAddress).Bytes(session_->ServerAddress).BigU16(kEtherTypeArp);
    out.Bytes(format).BigU16(kArpReply).Bytes(session_->ServerAddress).Write(wanted).Bytes(asker);
    arp_replies_.push_back(out.Take());
  }

  Card& card_;
  Card stock_;
  std::optional<PppoeEncapsulationBlock> session_;
  std::vector<InFlight> in_flight_;
  std::vector<void*> answered_;
  std::vector<ByteVector> arp_replies_;
};

// The tunnels of the cards and the IP4 instances' stock Configure. The cards and the instances keep pointers
// to its members, so once installed it lives as long as the driver. A card's member finds its tunnel from the
// card; Configure has only the instance, which is not ours, and so finds this as the one installed.
class PppoeEncapsulation {
 public:
  static PppoeEncapsulation& Instance() {
    if (!installed) installed = new PppoeEncapsulation();
    return *installed;
  }

  void Install() {
    const uefi::RaisedTpl lock(TPL_CALLBACK);
    for (EFI_HANDLE controller : uefi::HandlesWith<Card>()) {
      Card& card = *uefi::Get<Card>(controller);
      tunnels_.emplace_back(card);
      card.Transmit = ThroughTunnel<&Tunnel::Transmit>;
      card.GetStatus = ThroughTunnel<&Tunnel::GetStatus>;
      card.Receive = ThroughTunnel<&Tunnel::Receive>;
    }
    on_new_ip4_instance_ = uefi::Event::OnProtocol(EFI_IP4_PROTOCOL::kGuid, [this] { WatchIp4Instances(); });
  }

 private:
  PppoeEncapsulation() = default;

  // Fills a card's slot with a member of its tunnel.
  template <auto kMember, class... Arguments>
  static EFI_STATUS EFIAPI ThroughTunnel(Card* card, Arguments... arguments) {
    Tunnel& tunnel =
        *std::ranges::find(installed->tunnels_, card, [](const Tunnel& each) { return &each.card(); });
    return (tunnel.*kMember)(arguments...);
  }

  // A standard configuration of zeros could send nothing, so it tells that the block follows.
  static EFI_STATUS EFIAPI ConfigureIp4(EFI_IP4_PROTOCOL* instance, EFI_IP4_CONFIG_DATA* data) {
    if (!data || *data != EFI_IP4_CONFIG_DATA{}) return installed->stock_configure_(instance, data);
    const uefi::RaisedTpl lock(TPL_CALLBACK);
    for (Tunnel& tunnel : installed->tunnels_) {
      tunnel.Configure(*reinterpret_cast<PppoeEncapsulationBlock*>(data));
    }
    return EFI_SUCCESS;
  }

  void WatchIp4Instances() {
    for (EFI_HANDLE child : uefi::HandlesWith<EFI_IP4_PROTOCOL>()) {
      auto& configure = uefi::Get<EFI_IP4_PROTOCOL>(child)->Configure;
      if (configure != ConfigureIp4) stock_configure_ = std::exchange(configure, ConfigureIp4);
    }
  }

  static inline PppoeEncapsulation* installed = nullptr;

  std::vector<Tunnel> tunnels_;
  decltype(EFI_IP4_PROTOCOL::Configure) stock_configure_ = nullptr;
  uefi::Event on_new_ip4_instance_;
};

}  // namespace

void InstallPppoeEncapsulation() { PppoeEncapsulation::Instance().Install(); }

}  // namespace board
