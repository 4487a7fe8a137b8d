#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "atlas/rect.h"
#include "kyx_gpu_skinning.h"

namespace KYX::GpuSkinning {

// Places rectangular blocks on pages of one size and remembers where each went.
class AtlasPacker {
 public:
  // Largest page side: placements are signed 32-bit texel values.
  static constexpr std::uint32_t kMaxPageSide = INT32_MAX;

  // A packer with one empty page, or nothing for a policy other than Runtime and
  // Offline. Page sides are 1 to kMaxPageSide.
  static std::unique_ptr<AtlasPacker> create(std::uint32_t pageWidth, std::uint32_t pageHeight, std::uint32_t policy);

  // The block's id; KYX_GPU_SKINNING_INVALID_BLOCK for a block larger than the page
  // (nothing is stored then). Sides are at least 1.
  std::uint32_t addBlock(std::uint32_t width, std::uint32_t height);

  // The stored placement of a block, if the packer handed out that id.
  std::optional<kyxGpuSkinningAtlasBlockResult> resultFor(std::uint32_t blockId) const;

  std::size_t pageCount() const { return impl_->pageCount(); }

  class Impl {
   public:
    struct Placement {
      Rect rect;
      std::uint32_t page = 0;
    };

    Impl(std::uint32_t pageWidth, std::uint32_t pageHeight) : pageWidth_(pageWidth), pageHeight_(pageHeight) {}
    virtual ~Impl() = default;
    virtual Placement place(std::uint32_t width, std::uint32_t height) = 0;
    virtual std::size_t pageCount() const = 0;

    std::uint32_t addBlock(std::uint32_t width, std::uint32_t height);
    std::optional<kyxGpuSkinningAtlasBlockResult> resultFor(std::uint32_t blockId) const;

   protected:
    std::uint32_t pageWidth_;
    std::uint32_t pageHeight_;

   private:
    std::unordered_map<std::uint32_t, kyxGpuSkinningAtlasBlockResult> results_;
    std::uint32_t nextId_ = 0;
  };

 private:
  explicit AtlasPacker(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

  std::unique_ptr<Impl> impl_;
};

}  // namespace KYX::GpuSkinning
