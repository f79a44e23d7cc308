#include "uefi/hardware.h"

#include "uefi/handles.h"

namespace uefi {
namespace {

uint32_t EFIAPI In(HARDWARE_ACCESS_PROTOCOL*, uint16_t port, size_t width) {
  uint32_t value = 0;
  if (width == sizeof(uint8_t)) asm volatile("inb %w1, %b0" : "+a"(value) : "Nd"(port));
  if (width == sizeof(uint16_t)) asm volatile("inw %w1, %w0" : "+a"(value) : "Nd"(port));
  if (width == sizeof(uint32_t)) asm volatile("inl %w1, %0" : "+a"(value) : "Nd"(port));
  return value;
}

void EFIAPI Out(HARDWARE_ACCESS_PROTOCOL*, uint16_t port, size_t width, uint32_t value) {
  if (width == sizeof(uint8_t)) asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
  if (width == sizeof(uint16_t)) asm volatile("outw %w0, %w1" : : "a"(value), "Nd"(port));
  if (width == sizeof(uint32_t)) asm volatile("outl %0, %w1" : : "a"(value), "Nd"(port));
}

uint32_t EFIAPI Load(HARDWARE_ACCESS_PROTOCOL*, uint64_t address, size_t width) {
  if (width == sizeof(uint8_t)) return *reinterpret_cast<volatile uint8_t*>(address);
  if (width == sizeof(uint16_t)) return *reinterpret_cast<volatile uint16_t*>(address);
  return *reinterpret_cast<volatile uint32_t*>(address);
}

void EFIAPI Store(HARDWARE_ACCESS_PROTOCOL*, uint64_t address, size_t width, uint32_t value) {
  if (width == sizeof(uint8_t)) *reinterpret_cast<volatile uint8_t*>(address) = value;
  if (width == sizeof(uint16_t)) *reinterpret_cast<volatile uint16_t*>(address) = value;
  if (width == sizeof(uint32_t)) *reinterpret_cast<volatile uint32_t*>(address) = value;
}

uint64_t EFIAPI Rdmsr(HARDWARE_ACCESS_PROTOCOL*, uint32_t index) {
  uint32_t low = 0;
  uint32_t high = 0;
  asm volatile("rdmsr" : "=a"(low), "=d"(high) : "c"(index));
  return uint64_t{high} << 32 | low;
}

uint64_t EFIAPI Rdtsc(HARDWARE_ACCESS_PROTOCOL*) { return __builtin_ia32_rdtsc(); }

HARDWARE_ACCESS_PROTOCOL real_hardware = {In, Out, Load, Store, Rdmsr, Rdtsc};

}  // namespace

HARDWARE_ACCESS_PROTOCOL& Hardware() {
  auto* replacement = Locate<HARDWARE_ACCESS_PROTOCOL>();
  return replacement ? *replacement : real_hardware;
}

uint64_t ReadMsr(uint32_t index) {
  auto& hardware = Hardware();
  return hardware.ReadMsr(&hardware, index);
}

uint64_t ReadTsc() {
  auto& hardware = Hardware();
  return hardware.ReadTsc(&hardware);
}

}  // namespace uefi
