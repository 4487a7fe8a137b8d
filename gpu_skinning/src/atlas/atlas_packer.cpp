/*
 * Places blocks on a growing list of pages and stores each placement under a numeric id.
 * AtlasPacker forwards to Impl, whose addBlock checks the size, calls the virtual place and
 * records the outcome. ConcreteImpl implements place with the bin type of its policy, which create
 * picks once for the life of the packer. Lookups read the stored results and never touch the bins.
 */
#include "atlas/atlas_packer.h"

#include <vector>

#include "atlas/packing_policies.h"

namespace KYX::GpuSkinning {
namespace {

// The pages of a packer, each a bin of the policy's kind.
template <class Policy>
class ConcreteImpl final : public AtlasPacker::Impl, Policy {
 public:
  // Starting with one page means place has a bin to try on the first call.
  ConcreteImpl(std::uint32_t pageWidth, std::uint32_t pageHeight) : Impl(pageWidth, pageHeight) {
    pages_.push_back(newPage());
  }

  // Tries the pages from oldest to newest, so gaps in early pages are filled before a new page is
  // opened. The casts are valid because addBlock has already limited both sides to the page size.
  Placement place(std::uint32_t width, std::uint32_t height) override {
    const auto w = static_cast<std::int32_t>(width);
    const auto h = static_cast<std::int32_t>(height);
    for (std::size_t page = 0; page < pages_.size(); ++page) {
      const Rect rect = Policy::insertInto(pages_[page], w, h);
      if (rect.width != 0) return {rect, static_cast<std::uint32_t>(page)};
    }
    // The result on the new page is not tested: an empty page holds any block that passed the size
    // check in addBlock.
    pages_.push_back(newPage());
    return {Policy::insertInto(pages_.back(), w, h), static_cast<std::uint32_t>(pages_.size() - 1)};
  }

  std::size_t pageCount() const override { return pages_.size(); }

 private:
  typename Policy::Bin newPage() const {
    return Policy::makeBin(static_cast<std::int32_t>(pageWidth_), static_cast<std::int32_t>(pageHeight_));
  }

  std::vector<typename Policy::Bin> pages_;
};

}  // namespace

std::unique_ptr<AtlasPacker> AtlasPacker::create(std::uint32_t pageWidth, std::uint32_t pageHeight,
                                                 std::uint32_t policy) {
  switch (policy) {
    case kyxGpuSkinningAtlasPackerPolicy_Runtime:
      // The constructor is private, so std::make_unique could not call it.
      return std::unique_ptr<AtlasPacker>(
          new AtlasPacker(std::make_unique<ConcreteImpl<RuntimeBinPackingPolicy>>(pageWidth, pageHeight)));
    case kyxGpuSkinningAtlasPackerPolicy_Offline:
      return std::unique_ptr<AtlasPacker>(
          new AtlasPacker(std::make_unique<ConcreteImpl<OfflineBinPackingPolicy>>(pageWidth, pageHeight)));
    default:
      return nullptr;
  }
}

std::uint32_t AtlasPacker::addBlock(std::uint32_t width, std::uint32_t height) { return impl_->addBlock(width, height); }

std::optional<kyxGpuSkinningAtlasBlockResult> AtlasPacker::resultFor(std::uint32_t blockId) const {
  return impl_->resultFor(blockId);
}

std::uint32_t AtlasPacker::Impl::addBlock(std::uint32_t width, std::uint32_t height) {
  // Sides are compared as given, without turning: a 300 by 100 block is refused on a 200 by 400
  // page.
  if (width > pageWidth_ || height > pageHeight_) return KYX_GPU_SKINNING_INVALID_BLOCK;
  results_.reserve(results_.size() + 1);  // fail before the page changes, not after
  const Placement placement = place(width, height);
  const std::uint32_t id = nextId_++;  // removed blocks keep their ids
  // The stored sides come from the placement, not the request. The shelf bins can turn a block, so
  // a 2 by 5 request may be recorded as 5 by 2.
  results_[id] = {static_cast<std::uint32_t>(placement.rect.x), static_cast<std::uint32_t>(placement.rect.y),
                  static_cast<std::uint32_t>(placement.rect.width), static_cast<std::uint32_t>(placement.rect.height),
                  placement.page};
  return id;
}

std::optional<kyxGpuSkinningAtlasBlockResult> AtlasPacker::Impl::resultFor(std::uint32_t blockId) const {
  const auto found = results_.find(blockId);
  if (found == results_.end()) return std::nullopt;
  return found->second;
}

}  // namespace KYX::GpuSkinning

