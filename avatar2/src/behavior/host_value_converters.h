#pragma once

#include <cstdint>

namespace avatar::behavior {
struct DataType;
}

namespace avatar {

// How a graph value of one type becomes the host's record of it.
struct HostValueConverter {
  enum Code : std::int32_t {
    kVector2 = 1,
    kVector3 = 2,
    kVector4 = 3,
    kQuaternion = 4,  // kyxAvatar2Quatf
    kTransform = 5,   // kyxAvatar2Transform
    kMatrix4 = 6,
  };

  Code code;
  // Writes the host record of the value.
  void (*toHost)(const void* value, void* host);
};

// The converter of a value type; null for a type the host has no record of.
const HostValueConverter* findHostValueConverter(const behavior::DataType* type);

}  // namespace avatar
