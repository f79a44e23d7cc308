/*
 * Keeps HII package lists in memory and tells registered watchers when packages are added, removed
 * or exported. Incoming bytes go through ParseList; AddPackages then splits them into parsed
 * string packages, which can be edited in place, and raw bytes for the rest. PackagesOf joins the
 * two again for export, enumeration and removal. New, Remove and Update hold TPL_NOTIFY while they
 * change a list and call watchers. Lists and registrations draw their handles from one counter, so
 * the two kinds never share a value.
 */
#include "tests/fake_firmware/hii_database.h"

#include <algorithm>

#include "tests/fake_firmware/bytes.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/failure.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"

namespace fake {
namespace {

constexpr uintptr_t kHandleStep = 0x10;

uint8_t TypeOf(ByteSpan package) { return ByteReader(package).Read<EFI_HII_PACKAGE_HEADER>().Type; }

struct ParsedList {
  EFI_GUID guid;
  std::vector<ByteVector> packages;
};

// Real firmware trusts a package list, so a malformed one is the caller's fault.
std::optional<ParsedList> ParseList(const void* package_list) {
  // A null list is only refused, while a malformed one also reports a failure.
  if (!package_list) return std::nullopt;
  const auto* start = static_cast<const uint8_t*>(package_list);
  const auto header =
      ByteReader({start, sizeof(EFI_HII_PACKAGE_LIST_HEADER)}).Read<EFI_HII_PACKAGE_LIST_HEADER>();
  ParsedList list{header.PackageListGuid};
  ByteReader in({start, header.PackageLength});
  for (in.Skip(sizeof header); in.ok();) {
    // The length is read through a copy of the reader, so `in` stays at the start of the package
    // and the bytes taken include the header. A length below the header size could never advance
    // properly and ends the loop as malformed.
    const ByteSpan package = in.Bytes(ByteReader(in).U24());
    if (package.size() < sizeof(EFI_HII_PACKAGE_HEADER)) break;
    if (TypeOf(package) == EFI_HII_PACKAGE_END) return list;
    // AddPackages dereferences the result of the same parse unchecked, so string packages that do
    // not parse have to be stopped here.
    if (TypeOf(package) == EFI_HII_PACKAGE_STRINGS && !StringPackage::Parse(package)) break;
    list.packages.push_back(ToVector(package));
  }
  Fail("an HII package list is malformed or has no end package");
  return std::nullopt;
}

}  // namespace

std::vector<ByteVector> HiiDatabase::List::PackagesOf(uint8_t type) const {
  const auto wanted = [type](uint8_t other) { return type == EFI_HII_PACKAGE_TYPE_ALL || type == other; };
  std::vector<ByteVector> found;
  for (const ByteVector& package : packages) {
    if (wanted(TypeOf(package))) found.push_back(package);
  }
  for (const StringPackage& language : languages) {
    // Serialised afresh on each call, so strings changed since the list was added are included.
    if (wanted(EFI_HII_PACKAGE_STRINGS)) found.push_back(language.Serialise());
  }
  // Groups the packages by type; being stable, the sort keeps the order of insertion within a
  // type.
  std::ranges::stable_sort(found, {}, TypeOf);
  return found;
}

HiiDatabase::HiiDatabase() : EFI_HII_DATABASE_PROTOCOL{} {
  NewPackageList = kMethod<&HiiDatabase::New>;
  RemovePackageList = kMethod<&HiiDatabase::Remove>;
  UpdatePackageList = kMethod<&HiiDatabase::Update>;
  ListPackageLists = kMethod<&HiiDatabase::Enumerate>;
  ExportPackageLists = kMethod<&HiiDatabase::Export>;
  RegisterPackageNotify = kMethod<&HiiDatabase::Register>;
  UnregisterPackageNotify = kMethod<&HiiDatabase::Unregister>;
  GetPackageListHandle = kMethod<&HiiDatabase::DriverOf>;
  Handles::Instance().Add<EFI_HII_DATABASE_PROTOCOL>(this);
}

HiiDatabase::~HiiDatabase() = default;

EFI_HII_HANDLE HiiDatabase::Add(ByteSpan package_list, EFI_HANDLE driver) {
  EFI_HII_HANDLE handle = nullptr;
  if (New(package_list.data(), driver, &handle) != EFI_SUCCESS) Fail("cannot add a package list");
  return handle;
}

EFI_HII_HANDLE HiiDatabase::AddStrings(std::map<EFI_STRING_ID, std::u16string> strings) {
  // New refuses a GUID that the same driver already uses. The counter moves with every list added,
  // so the first call uses 0x48000000 in the GUID, the list gets handle 0x48000010, and the next
  // call uses that value or a later one.
  const EFI_GUID unique{static_cast<uint32_t>(last_handle_)};
  return Add(PackageList(unique, {StringPackage{"en-US", std::move(strings)}.Serialise()}));
}

std::u16string HiiDatabase::String(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::string_view language) const {
  const List* list = Find(handle);
  if (!list) return {};
  // The language must match exactly here, unlike the prefix match in HiiStrings.
  const auto package = std::ranges::find(list->languages, language, &StringPackage::language);
  return package != list->languages.end() && package->strings.contains(id) ? package->strings.at(id) : u"";
}

HiiDatabase::List* HiiDatabase::Find(EFI_HII_HANDLE handle) const {
  const auto list = std::ranges::find(lists_, handle, &List::handle);
  return list == lists_.end() ? nullptr : list->get();
}

// The stock firmware calls these functions at once, one package at a time, while it holds its lock and walks
// their list.
void HiiDatabase::Notify(const List& list, const ByteVector& package, size_t notify_type) {
  const CallbackList::Walk walk(watch_list_);
  // Iterates over a copy, so the loop does not depend on `watches_` staying unchanged during a
  // callback. Watchers run in order of registration.
  for (const Watch& watch : std::vector(watches_)) {
    if (watch.package_type != TypeOf(package) || watch.notify_type != notify_type) continue;
    watch.function(watch.package_type, nullptr,
                   reinterpret_cast<const EFI_HII_PACKAGE_HEADER*>(package.data()), list.handle, notify_type);
  }
}

void HiiDatabase::AddPackages(List& list, const std::vector<ByteVector>& packages, size_t notify_type) {
  for (const ByteVector& package : packages) {
    if (TypeOf(package) == EFI_HII_PACKAGE_STRINGS) {
      list.languages.push_back(*StringPackage::Parse(package));
    } else {
      list.packages.push_back(package);
    }
    // Comes after the package is stored, so a watcher that looks up the list already finds it
    // there.
    Notify(list, package, notify_type);
  }
}

void HiiDatabase::RemovePackages(List& list, uint8_t type) {
  // Watchers hear of a removal while the packages are still in the list. The loop runs over
  // copies, and nothing is erased until all of them have been announced.
  for (const ByteVector& package : list.PackagesOf(type)) {
    Notify(list, package, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
  }
  // Compares exact types. For EFI_HII_PACKAGE_TYPE_ALL this function serves to announce the
  // packages, and Remove then destroys the whole list.
  std::erase_if(list.packages, [type](const ByteVector& package) { return TypeOf(package) == type; });
  if (type == EFI_HII_PACKAGE_STRINGS) list.languages.clear();
}

ByteVector HiiDatabase::Serialise(const List& list) {
  const std::vector<ByteVector> packages = list.PackagesOf(EFI_HII_PACKAGE_TYPE_ALL);
  // The packages were collected beforehand, so the exported bytes are those from before the
  // callbacks ran.
  for (const ByteVector& package : packages) Notify(list, package, EFI_HII_DATABASE_NOTIFY_EXPORT_PACK);
  return PackageList(list.guid, packages);
}

EFI_STATUS HiiDatabase::New(const void* package_list, EFI_HANDLE driver, EFI_HII_HANDLE* handle) {
  auto parsed = ParseList(package_list);
  if (!parsed || !handle) return EFI_INVALID_PARAMETER;
  for (const auto& list : lists_) {
    // Both must match: two drivers may each register a list with the same GUID.
    if (list->guid == parsed->guid && list->driver == driver) return EFI_INVALID_PARAMETER;
  }
  // A driver with a device path gets it as an extra package at the end of its list, and watchers
  // are told of it like any other.
  if (const auto path = uefi::DevicePath::Of(driver); !path.empty()) {
    parsed->packages.push_back(Package(EFI_HII_PACKAGE_DEVICE_PATH, path.bytes()));
  }
  const RaisedPriority lock(TPL_NOTIFY);
  const auto created = reinterpret_cast<EFI_HII_HANDLE>(last_handle_ += kHandleStep);
  // The list is held by pointer, so this reference stays valid even if `lists_` grows during the
  // callbacks.
  List& list = *lists_.emplace_back(std::make_unique<List>(List{created, parsed->guid, driver}));
  AddPackages(list, parsed->packages, EFI_HII_DATABASE_NOTIFY_NEW_PACK);
  *handle = created;
  return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::Remove(EFI_HII_HANDLE handle) {
  List* list = Find(handle);
  if (!list) return EFI_NOT_FOUND;
  const RaisedPriority lock(TPL_NOTIFY);
  RemovePackages(*list, EFI_HII_PACKAGE_TYPE_ALL);
  // Must follow the notifications, which still use the list and its handle.
  std::erase_if(lists_, [list](const auto& owner) { return owner.get() == list; });
  return EFI_SUCCESS;
}

// Replaces every package of each type that the new list has.
EFI_STATUS HiiDatabase::Update(EFI_HII_HANDLE handle, const void* package_list) {
  const auto parsed = ParseList(package_list);
  if (!parsed) return EFI_INVALID_PARAMETER;
  List* list = Find(handle);
  if (!list) return EFI_NOT_FOUND;
  const RaisedPriority lock(TPL_NOTIFY);
  // All removals come before any addition. Handled one package at a time, the second of two string
  // packages would erase the first. A repeated type finds nothing left on its second pass, so it
  // is not announced twice.
  for (const ByteVector& package : parsed->packages) RemovePackages(*list, TypeOf(package));
  AddPackages(*list, parsed->packages, EFI_HII_DATABASE_NOTIFY_ADD_PACK);
  return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::Enumerate(uint8_t type, const EFI_GUID* guid, size_t* size, EFI_HII_HANDLE* handles) {
  // A GUID is required for EFI_HII_PACKAGE_TYPE_GUID and forbidden for every other type. A null
  // `handles` is accepted only with a size of 0, as a query for the size needed.
  if (!size || (*size != 0 && !handles) || (type == EFI_HII_PACKAGE_TYPE_GUID) != (guid != nullptr)) {
    return EFI_INVALID_PARAMETER;
  }
  const auto matches = [guid](const ByteVector& package) {
    return !guid || ByteReader(package).Skip(sizeof(EFI_HII_PACKAGE_HEADER)).Guid() == *guid;
  };
  std::vector<EFI_HII_HANDLE> found;
  for (const auto& list : lists_) {
    // EFI_HII_PACKAGE_TYPE_ALL skips the search, so it also finds lists that hold no packages.
    if (type == EFI_HII_PACKAGE_TYPE_ALL || std::ranges::any_of(list->PackagesOf(type), matches)) {
      found.push_back(list->handle);
    }
  }
  return found.empty() ? EFI_NOT_FOUND : CopyOut(ElementBytes(found), size, handles);
}

EFI_STATUS HiiDatabase::Export(EFI_HII_HANDLE handle, size_t* size, void* buffer) {
  if (!size || (*size != 0 && !buffer)) return EFI_INVALID_PARAMETER;
  ByteVector bytes;
  for (const auto& list : lists_) {
    // A null handle exports every list, one after another. Serialising comes before the size
    // check, so a mere size query notifies the export watchers too.
    if (!handle || list->handle == handle) Append(bytes, Serialise(*list));
  }
  if (bytes.empty()) return EFI_NOT_FOUND;
  // The stock firmware reports the size only when the buffer is too small.
  size_t room = *size;
  // If 300 bytes go into a buffer of 512, the local `room` is passed and the caller's size stays
  // 512. With a buffer of 100, the caller's own variable is passed and can receive the 300.
  return CopyOut(bytes, room < bytes.size() ? size : &room, buffer);
}

EFI_STATUS HiiDatabase::Register(uint8_t type, const EFI_GUID* guid, EFI_HII_DATABASE_NOTIFY function,
                                 size_t notify_type, EFI_HANDLE* handle) {
  // Notify holds a walk on the same `watch_list_`, which is how a registration from inside a
  // callback is noticed.
  watch_list_.RefuseChange("RegisterPackageNotify");
  if (!handle || (type == EFI_HII_PACKAGE_TYPE_GUID) != (guid != nullptr)) return EFI_INVALID_PARAMETER;
  *handle = reinterpret_cast<EFI_HANDLE>(last_handle_ += kHandleStep);
  watches_.push_back({*handle, type, notify_type, function});
  return EFI_SUCCESS;
}

EFI_STATUS HiiDatabase::Unregister(EFI_HANDLE handle) {
  watch_list_.RefuseChange("UnregisterPackageNotify");
  const bool known = std::erase_if(watches_, [handle](const Watch& watch) { return watch.handle == handle; });
  return known ? EFI_SUCCESS : EFI_NOT_FOUND;
}

EFI_STATUS HiiDatabase::DriverOf(EFI_HII_HANDLE handle, EFI_HANDLE* driver) {
  const List* list = Find(handle);
  if (!list || !driver) return EFI_INVALID_PARAMETER;
  *driver = list->driver;
  return EFI_SUCCESS;
}

}  // namespace fake
