#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace asset {

// The base of every asset item: a typed, shared, immutable object built by a parser.
class Item {
 public:
  explicit Item(std::uint32_t assetId, std::string_view name = {}) : name_(name), assetId_(assetId) {}
  virtual ~Item() = default;
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  // Whether the item no longer holds the parsed source it was built from.
  virtual bool isSourceDataReleased() const { return true; }
  // Drops the item's reference to the parsed source; the item keeps working from
  // what it already extracted.
  virtual void releaseSourceData() {}
  virtual bool isReadyToRender() const { return true; }
  virtual void setReadyToRender() {}

  const std::string& name() const { return name_; }
  void setName(std::string_view name) { name_ = name; }
  std::uint32_t assetId() const { return assetId_; }

 private:
  std::string name_;
  std::uint32_t assetId_;
};

}  // namespace asset
