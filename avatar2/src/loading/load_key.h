#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"

namespace loading {

// What makes two loads the same load: the URI and the settings that change what a
// parse builds (the filters, quality, texture budget and morph levels). Network
// settings and the carried words take no part.
struct LoadKey {
  LoadKey(std::string_view uri, const kyxAvatar2EntityLoadSettings& settings) : uri(uri), settings(settings) {}

  bool operator==(const LoadKey& other) const;

  std::string uri;
  kyxAvatar2EntityLoadSettings settings;
};

struct LoadKeyHash {
  std::size_t operator()(const LoadKey& key) const;
};

}  // namespace loading
