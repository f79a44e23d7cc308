// What a device keeps in memory of its own, such as a drive's files or a display's frame, which the
// firmware's pool never holds. A count of the pool leaves out what is allocated while one of these lives.
#pragma once

namespace fake {

class DeviceMemory {
 public:
  DeviceMemory() { ++depth_; }
  ~DeviceMemory() { --depth_; }
  DeviceMemory(const DeviceMemory&) = delete;
  DeviceMemory& operator=(const DeviceMemory&) = delete;

  static bool InUse() { return depth_ > 0; }

 private:
  static inline int depth_ = 0;
};

}  // namespace fake
