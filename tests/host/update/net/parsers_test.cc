// What a server may send: DNS responses, HTTP responses, the index and the archive.
#include "tests/fake_firmware/network_card.h"
#include "tests/host/update/net/hex.h"
#include "tests/support/firmware_test.h"
#include "update/net/dns_message.h"
#include "update/net/http_message.h"
#include "update/net/update_index.h"
#include "update/net/zip.h"

namespace update {
namespace {

using namespace std::string_literals;
using NetworkParsers = FirmwareTest;

TEST_F(NetworkParsers, DnsTakesOnlyTheAnswerToItsOwnQuestion) {
  const std::string question = " 0161 026263 00 0001 0001 ";
  const ByteVector query = BuildDnsQuery(0x1234, "a.bc").value();
  EXPECT_EQ(query, FromHex("1234 0100 0001 0000 0000 0000" + question));
  for (const char* host : {"", "a..b", "a."}) EXPECT_FALSE(BuildDnsQuery(1, host)) << host;

  const auto header = [](std::string id_and_flags, std::string answers = "0001") {
    return id_and_flags + "0001" + answers + "0000 0000";
  };
  const std::string address = "C00C 0001 0001 0000003C 0004 0A000007";
  const std::string long_alias = "C00C 0005 0001 0000003C 0080" + std::string(2 * 0x80, '1');
  const struct {
    const char* what;
    std::string response;
    bool accepted;
  } cases[] = {
      {"plain", header("1234 8180") + question + address, true},
      {"behind an alias", header("1234 8180", "0002") + question + long_alias + address, true},
      {"name in full", header("1234 8180") + question + question + "0000003C 0004 0A000007", true},
      {"other identifier", header("1235 8180") + question + address, false},
      {"a query", header("1234 0180") + question + address, false},
      {"no recursion", header("1234 8100") + question + address, false},
      {"other name", header("1234 8180") + "0161 026264 00 0001 0001" + address, false},
      {"other type", header("1234 8180") + "0161 026263 00 001C 0001" + address, false},
      {"other class", header("1234 8180") + "0161 026263 00 0001 0003" + address, false},
      {"no answer", header("1234 8183", "0000") + question + address, false},
      {"cut short", header("1234 8180") + question + "C00C 0001 0001 0000003C 0004 0A0000", false},
  };
  for (const auto& [what, response, accepted] : cases) {
    const auto expected = accepted ? std::optional(EFI_IPv4_ADDRESS{10, 0, 0, 7}) : std::nullopt;
    EXPECT_TRUE(DNS_CheckResponse(query, FromHex(response)) == expected) << what;
  }
}

TEST_F(NetworkParsers, HttpRequestCannotBeExtendedByThePath) {
  EXPECT_EQ(BuildHttpRequest("host", "/a.zip"),
            "GET /a.zip HTTP/1.1\r\nAccept: */*\r\nHost: host\r\nConnection: Keep-Alive\r\n\r\n");
  for (const std::string& path : {"/a b"s, "/a\r\nX: y"s, "/a\x7F"s, ""s, std::string(128, '/')}) {
    EXPECT_FALSE(BuildHttpRequest("host", path)) << path;
  }
}

// The body, or why there is none.
std::string Receive(std::string_view stream, size_t segment_size) {
  HttpResponse response(10);
  for (size_t at = 0; at < stream.size() && !response.complete(); at += segment_size) {
    if (EFI_ERROR(response.Append(ElementBytes(stream.substr(at, segment_size))))) return "refused";
  }
  if (!response.complete()) return "waiting";
  const uefi::Buffer body = response.TakeBody();
  return {body.begin(), body.end()};
}

TEST_F(NetworkParsers, HttpResponseIsTheSameHoweverItIsSplit) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::pair<std::string, const char*> cases[] = {
      {ok + "Content-Length: 5\r\n\r\nhello and more", "hello"},
      {ok + "X-Content-Length: 2\r\ncontent-LENGTH:\t4 \r\n\r\n\r\n\r\n", "\r\n\r\n"},
      {ok + "Content-Length: 0\r\n\r\n", ""},
      {ok + "Content-Length: 5\r\n\r\nhell", "waiting"},
      {ok + "Content-Length: 11\r\n\r\nhello", "refused"},
      {ok + "Content-Length: -1\r\n\r\nhello", "refused"},
      {ok + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\nhello", "refused"},
      {ok + "\r\nContent-Length: 5\r\n\r\nhello", "refused"},
      {ok + std::string(20'000, 'x'), "refused"},
      {"HTTP/1.1 301 Moved\r\nContent-Length: 5\r\n\r\nhello", "refused"},
      {"\r\n\r\n", "refused"},
  };
  for (const auto& [stream, expected] : cases) {
    for (const size_t size : {1, 7, 4096}) EXPECT_EQ(Receive(stream, size), expected) << stream.substr(0, 80);
  }
}

std::string Record(int version, const std::string& path, const std::string& date = "12/05/2018") {
  return "<version>\t" + std::to_string(version) + "\r\n<release-date> " + date + "\r\n<path> " + path +
         "\r\n";
}

TEST_F(NetworkParsers, IndexGivesTheNewestRecordWhole) {
  std::string many;
  for (int version = 1; version <= 25; ++version) many += Record(version, "\\" + std::to_string(version));
  const std::pair<std::string, const char*> cases[] = {
      {Record(1201, "\\a\\1") + Record(1301, "\\b\\c\\2", "1/1/2000") + Record(1001, "\\d\\3"),
       "1301 1.1.0 \\b\\c 2"},
      {Record(1301, "/b/2") + Record(1001, "\\d\\3"), "1301 12.5.18 /b 2"},
      {Record(1201, "\\a\\1") + "<version>1301\r\n" + Record(1001, "\\d\\3"), "1201 12.5.18 \\a 1"},
      {many, "20 12.5.18  20"},
      {"<version>0007\n<release-date>3/4\n<path>\\a.zip", "7 3.0.0  a.zip"},
      {"<html>Sign in to this network</html>", "none"},
      {"<version>1301\r\n<release-date>1/2/2019\r\n", "none"},
  };
  for (const auto& [text, expected] : cases) {
    const auto record = AnalyzeIdx(text);
    std::ostringstream out;
    if (!record) out << "none";
    if (record) {
      out << record->Version << ' ' << +record->Day << '.' << +record->Month << '.' << +record->Year << ' '
          << fake::ToUtf8(record->ROMPath + u' ' + record->Name);
    }
    EXPECT_EQ(out.str(), expected);
  }
}

TEST_F(NetworkParsers, ZipEntryMustBeWholeAndHaveABareName) {
  const ByteVector content(5000, 0x5A);
  const ByteVector good = fake::Zip("BIOS 2.CAP", content);
  ZipEntry entry;
  ASSERT_EQ(Unzip_ROM(good, entry), EFI_SUCCESS);
  EXPECT_EQ(entry.name, u"BIOS 2.CAP");
  EXPECT_EQ(ToVector(entry.content), content);

  for (const std::string& name : {"EFI/BOOT/BOOTX64.EFI"s, "EFI\\x"s, ".."s, ""s, "a\0b"s,
                                  std::string(128, 'a'), "startup.nsh"s, "Shell.Efi"s}) {
    EXPECT_EQ(Unzip_ROM(fake::Zip(name, content), entry), EFI_UNSUPPORTED) << name;
  }

  const auto with = [&](size_t offset, uint32_t value) {
    ByteVector changed = good;
    uefi::StoreBytes(changed, offset, BytesOf(value));
    return Unzip_ROM(changed, entry);
  };
  constexpr size_t kCrc = 14, kPackedSize = 18, kSize = 22;
  EXPECT_EQ(with(kCrc, 1), EFI_CRC_ERROR);
  EXPECT_EQ(with(kPackedSize, 5), EFI_CRC_ERROR);
  EXPECT_EQ(with(kPackedSize, good.size()), EFI_CRC_ERROR);
  EXPECT_EQ(with(kSize, content.size() - 1), EFI_CRC_ERROR);
  EXPECT_EQ(with(kSize, content.size() + 1), EFI_CRC_ERROR);
  EXPECT_EQ(with(kSize, UINT32_MAX), EFI_UNSUPPORTED);
}

}  // namespace
}  // namespace update
