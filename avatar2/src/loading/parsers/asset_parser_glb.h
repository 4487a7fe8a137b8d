#pragma once

#include "assets/gltf/gltf_tint.h"
#include "loading/parsers/asset_parser_anim_zip.h"

namespace loading::parsers {

// Avatar models: GLB bytes (plain or as one zstd frame) or a glTF model parsed
// elsewhere become a glTF item collection, with the rig assets of the archive the model
// embeds merged in. Making the parser makes the shared default material; destroying it
// releases that again.
class AssetParserGlb final : public AssetParserBase {
 public:
  // useDefaultImage and tint are handed unchanged to the glTF collection builder.
  AssetParserGlb(asset::IAssetIdSource& idSource, const asset::TintColor& tint, bool useDefaultImage);
  ~AssetParserGlb() override;

  std::shared_ptr<asset::ItemCollection> parse(std::string_view uri, const std::uint8_t* data, std::size_t size,
                                               const LoadInfo& loadInfo) const override;
  std::shared_ptr<asset::ItemCollection> parseModel(std::string_view uri, const gltf::Model* model,
                                                    const LoadInfo& loadInfo) const override;
  NameList extensions() const override;
  NameList contentTypes() const override;

 private:
  // Parses the embedded rig archive and merges the items of these types into the model's
  // collection; the model stays whole when the archive yields nothing.
  void mergeEmbeddedRig(asset::ItemCollection& collection, const std::vector<std::uint8_t>& archive,
                        const LoadInfo& loadInfo, std::span<const std::type_index> types) const;

  asset::TintColor tint_;
  bool useDefaultImage_;
  AssetParserRtRigZip rigParser_;
};

}  // namespace loading::parsers
