#include "board/flash/signing_key.h"

#include <mbedtls/sha256.h>
#include <mbedtls/x509_crt.h>

#include "embedded/board_certificate.h"
#include "uefi/scope.h"

namespace board {

// Mbed TLS's own implementation of the digest has no way to fail.
Digest Sha256(std::initializer_list<ByteSpan> pieces) {
  mbedtls_sha256_context context;
  mbedtls_sha256_init(&context);
  mbedtls_sha256_starts_ret(&context, /*is224=*/0);
  for (const ByteSpan piece : pieces) mbedtls_sha256_update_ret(&context, piece.data(), piece.size());
  Digest digest = {};
  mbedtls_sha256_finish_ret(&context, digest.data());
  return digest;
}

bool IsSignedBy(ByteSpan certificate, const Digest& digest, ByteSpan signature) {
  mbedtls_x509_crt parsed;
  mbedtls_x509_crt_init(&parsed);
  const uefi::OnExit release([&parsed] { mbedtls_x509_crt_free(&parsed); });
  return mbedtls_x509_crt_parse_der(&parsed, certificate.data(), certificate.size()) == 0 &&
         mbedtls_pk_verify(&parsed.pk, MBEDTLS_MD_SHA256, digest.data(), digest.size(), signature.data(),
                           signature.size()) == 0;
}

ByteSpan BoardCertificate() { return kBoardCertificate; }

}  // namespace board
