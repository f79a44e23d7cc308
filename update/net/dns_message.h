// The DNS query for a host's IPv4 address, and its response (RFC 1035).
#pragma once

#include <optional>

#include "uefi/bytes.h"
#include "uefi/protocols/network.h"

namespace update {

// Nothing for a name with an empty label, or one too long for a query.
std::optional<ByteVector> BuildDnsQuery(uint16_t identifier, std::string_view host);

// The first address in a response, if it is a recursive server's response to that query.
std::optional<EFI_IPv4_ADDRESS> DNS_CheckResponse(ByteSpan query, ByteSpan response);

}  // namespace update
