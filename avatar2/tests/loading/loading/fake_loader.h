/*
 * Gives tests a controllable loader: canLoad matches the URI's prefix against the given scheme,
 * load returns whatever the test placed in answer, and the counters record how often load and
 * cancelLoad were reached.
 */
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "loading/loaders/asset_loader_base.h"

// A loader of one scheme that answers every URI the same way and counts its calls.
class FakeLoader final : public loading::loaders::AssetLoaderBase {
 public:
  FakeLoader(std::string scheme, bool local) : scheme_(std::move(scheme)), local_(local) {}

  using loading::loaders::AssetLoaderBase::canLoad;
  bool isLocal() const override { return local_; }
  std::string scheme() const override { return scheme_; }
  // && binds tighter than ?:, so 1 needs both the case-sensitive prefix and servable.
  int canLoad(std::string_view uri) override { return uri.starts_with(scheme_) && servable ? 1 : 0; }
  loading::loaders::LoadResult load(std::string_view, const loading::loaders::LoadOptions&) override {
    ++loads;
    return answer;
  }
  void cancelLoad(std::string_view) override { ++cancels; }

  bool servable = true;
  loading::loaders::LoadResult answer;
  std::atomic<int> loads{0};
  std::atomic<int> cancels{0};

 private:
  std::string scheme_;
  bool local_;
};
