#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace asset {
class IAssetIdSource;
class ItemCollection;
}  // namespace asset

namespace gltf {
class Model;
}

namespace loading {
struct LoadInfo;
}

namespace loading::parsers {

using NameList = std::span<const std::string_view>;

// Turns the bytes of one asset kind into an item collection. Parsers are made once when
// the loader starts, held shared and never changed afterwards; parse runs on task
// workers, several at once, so a parser keeps no state between parses.
class AssetParserBase : public std::enable_shared_from_this<AssetParserBase> {
 public:
  explicit AssetParserBase(asset::IAssetIdSource& idSource) : idSource_(idSource) {}
  virtual ~AssetParserBase() = default;
  AssetParserBase(const AssetParserBase&) = delete;
  AssetParserBase& operator=(const AssetParserBase&) = delete;

  // The collection of the asset named uri (a URI, or an entry name inside a zipped
  // asset); empty when the bytes are not one. Assets of 2 GiB or more are refused.
  virtual std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data,
                                                       std::size_t size, const LoadInfo& loadInfo) const = 0;
  // The collection of a glTF model parsed elsewhere; only the model parser builds one.
  virtual std::shared_ptr<asset::ItemCollection> parseModel(std::string_view uri, const gltf::Model* model,
                                                            const LoadInfo& loadInfo) const;
  // Name endings served, leading dot included where there is one.
  virtual NameList extensions() const = 0;
  virtual NameList contentTypes() const { return {}; }
  // A test of the bytes themselves; the parser choice does not ask it.
  virtual bool canParseData(std::span<const std::uint8_t> /*bytes*/) const { return false; }
  // Older name endings still accepted, with a warning.
  virtual NameList legacyExtensions() const { return {}; }

  // True when name ends with one of the extensions or, with the warning
  // "Loading via legacy extension <name>", with one of the legacy extensions.
  bool supportsExtension(std::string_view name) const;
  bool supportsContentType(std::string_view type) const;

 protected:
  asset::IAssetIdSource& idSource() const { return idSource_; }
  // The readers count bytes in 32 bits: false for sizes they cannot take.
  static bool fitsReader(std::size_t size);

 private:
  asset::IAssetIdSource& idSource_;
};

}  // namespace loading::parsers
