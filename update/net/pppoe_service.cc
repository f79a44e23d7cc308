#include "update/net/pppoe_service.h"

namespace update {
namespace {

// Between two polls of the network; the client's timer, not this loop, ends a wait that makes no progress.
constexpr size_t kPollPauseMicroseconds = 100;
// A concentrator brings up its end within a fraction of a second of ours; more costs the user a wait.
constexpr size_t kSettlingMicroseconds = 500'000;

EFI_STATUS StatusOf(PppSession::Outcome outcome) {
  switch (outcome) {
    case PppSession::Outcome::kConfigured:
      return EFI_SUCCESS;
    case PppSession::Outcome::kPapRefused:
      return Failed("PAP_FAIL\n", EFI_INVALID_PARAMETER);
    case PppSession::Outcome::kChapRefused:
      return Failed("CHAP_FAIL\n", EFI_INVALID_PARAMETER);
    case PppSession::Outcome::kIpcpFailed:
      return Failed("IPCP_FAIL\n", EFI_UNSUPPORTED);
    default:
      return Failed("LCP_FAIL\n", EFI_UNSUPPORTED);
  }
}

}  // namespace

PppoeService::~PppoeService() {
  if (!client_) return;
  DebugPrint("PPPOE Stop\n");
  timer_.Close();
  Encapsulate({});
  {
    const uefi::RaisedTpl lock(TPL_CALLBACK);
    PPPOE_SetMnpEtherType(kEtherTypePppoeDiscovery);
    client_->PPPOETerminate();
  }
  mnp_->Cancel(mnp_.get(), &receive_token_);
}

EFI_STATUS PppoeService::PPPOE_InitEnvironment(EFI_HANDLE controller, EFI_HANDLE agent,
                                               const PPPOE_CONFIG& configuration) {
  EFI_STATUS status = mnp_.Open(controller, agent,
                                {"Locate Mnp Service Binding Fail = %r\n", "Create Mnp Child Fail= %r\n",
                                 "Open Mnp Protocol Fail= %r\n"});
  if (EFI_ERROR(status)) return status;
  status = ip_.Open(controller, agent,
                    {"Locate Ip Service Binding Protocol Fail= %r\n", "Create Ip Child Handle Fail = %r\n",
                     "Open Ip Protocol Fail= %r\n"});
  if (EFI_ERROR(status)) return status;
  status = PPPOE_SetMnpEtherType(kEtherTypePppoeDiscovery);
  if (EFI_ERROR(status)) return status;

  EFI_SIMPLE_NETWORK_MODE mode{};
  status = mnp_->GetModeData(mnp_.get(), nullptr, &mode);
  if (EFI_ERROR(status)) return Failed("Get Underlayer Mode(SnpMode) Fail = %r\n", status);
  media_header_size_ = mode.MediaHeaderSize;
  client_.emplace([this](ByteVector frame) { Transmit(std::move(frame)); }, mode.CurrentAddress.Ethernet,
                  configuration);

  timer_ = uefi::Event::Timer([this] { client_->PPPOE_TimerHandler(); });
  status = timer_.StartPeriodic(uefi::Milliseconds(PppSession::kTickMilliseconds));
  return EFI_ERROR(status) ? Failed("Set Timer Error, %r\n", status) : status;
}

EFI_STATUS PppoeService::PPPOE_Discovery() {
  DebugPrint("PPPOE Discovery Phase\n");
  const bool again = static_cast<bool>(received_);
  if (!again) {
    received_ = uefi::Event::Plain([this] { PPPOE_ReceiveNotify(); });
    const EFI_STATUS status = ArmReceive();
    if (EFI_ERROR(status)) {
      received_.Close();
      return status;
    }
  }
  {
    const uefi::RaisedTpl lock(TPL_CALLBACK);
    PPPOE_SetMnpEtherType(kEtherTypePppoeDiscovery);
    client_->StartDiscovery();
  }
  PollWhile([this] { return client_->IsDiscovering(); });
  if (!client_->ppp()) return Failed("Discovery fail\n", EFI_UNSUPPORTED);
  return again ? EFI_ALREADY_STARTED : EFI_SUCCESS;
}

EFI_STATUS PppoeService::PPPOE_Session(EFI_IPv4_ADDRESS& local, EFI_IPv4_ADDRESS& dns) {
  DebugPrint("PPPOE Session Phase start\n");
  PppSession* const ppp = client_->ppp();
  if (!ppp) return EFI_NOT_READY;
  {
    const uefi::RaisedTpl lock(TPL_CALLBACK);
    ppp->Start();
  }
  PollWhile([&] { return client_->ppp() && ppp->outcome() == PppSession::Outcome::kPending; });
  const EFI_STATUS status = StatusOf(ppp->outcome());
  if (EFI_ERROR(status)) return status;

  // The peer has yet to bring up its end, and would drop the name query, which is sent only once.
  gBS->Stall(kSettlingMicroseconds);
  local = ppp->ipcp().address();
  dns = ppp->ipcp().primary_dns();
  DebugPrint("!!PPP Connect IpConfig!!\n");
  return Encapsulate(client_->Encapsulation());
}

// The client's timer bounds every wait.
void PppoeService::PollWhile(const std::function<bool()>& busy) {
  while (busy()) {
    mnp_->Poll(mnp_.get());
    gBS->Stall(kPollPauseMicroseconds);
  }
}

EFI_STATUS PppoeService::Encapsulate(PppoeEncapsulationBlock block) {
  const EFI_STATUS status = ip_->Configure(ip_.get(), &block.Standard);
  return EFI_ERROR(status) ? Failed("Init_MnpConfig = %r\n", status) : status;
}

EFI_STATUS PppoeService::PPPOE_SetMnpEtherType(uint16_t ether_type) {
  if (ether_type == ether_type_) return EFI_SUCCESS;
  EFI_MANAGED_NETWORK_CONFIG_DATA data = {.ProtocolTypeFilter = ether_type,
                                          .EnableUnicastReceive = true,
                                          .EnableBroadcastReceive = true,
                                          .FlushQueuesOnReset = true};
  const EFI_STATUS status = mnp_->Configure(mnp_.get(), &data);
  if (EFI_ERROR(status)) return Failed("Mnp Configuration Data Fail = %r\n", status);
  ether_type_ = ether_type;
  return EFI_SUCCESS;
}

EFI_STATUS PppoeService::ArmReceive() {
  if (!received_) return EFI_OUT_OF_RESOURCES;
  receive_token_ = {.Event = received_.get(), .Status = EFI_NOT_READY};
  return mnp_->Receive(mnp_.get(), &receive_token_);
}

void PppoeService::PPPOE_ReceiveNotify() {
  const EFI_MANAGED_NETWORK_RECEIVE_DATA* data = receive_token_.RxData;
  if (EFI_ERROR(receive_token_.Status) || !data)
    return DebugPrint("Mnp error, Status=%r.\n", receive_token_.Status);

  client_->Receive_PPPOE_Frame({*data->DestinationAddress, *data->SourceAddress, data->ProtocolType},
                               {data->PacketData, data->DataLength});
  gBS->SignalEvent(data->RecycleEvent);
  if (client_->ppp()) PPPOE_SetMnpEtherType(kEtherTypePppoeSession);
  ArmReceive();
}

// A frame that cannot be sent counts as lost on the line. Runs at TPL_CALLBACK, like the completion.
void PppoeService::Transmit(ByteVector frame) {
  Transmission& sent = *transmissions_.emplace_back(std::make_unique<Transmission>());
  sent.frame = std::move(frame);
  sent.done = uefi::Event::Plain([this, &sent] { Forget(sent); });
  sent.data = {.DataLength = static_cast<uint32_t>(sent.frame.size() - media_header_size_),
               .HeaderLength = media_header_size_,
               .FragmentCount = 1,
               .FragmentTable = {FragmentOf(sent.frame)}};
  sent.token = {.Event = sent.done.get(), .Status = EFI_NOT_READY, .TxData = &sent.data};
  if (!sent.done || EFI_ERROR(mnp_->Transmit(mnp_.get(), &sent.token))) {
    DebugPrint("Mnp Transmit Fail\n");
    Forget(sent);
  }
}

void PppoeService::Forget(const Transmission& transmission) {
  std::erase_if(transmissions_, [&](const auto& candidate) { return candidate.get() == &transmission; });
}

}  // namespace update
