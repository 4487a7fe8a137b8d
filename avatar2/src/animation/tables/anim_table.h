#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace animation {

struct Clip;
struct HierarchyMask;
struct TaggedClip;

// The name of a clip, mask or tagged clip and the hierarchy (name and version) it was made for.
struct AnimTableKey {
  std::string name;
  std::uint16_t hierarchyVersion = 0;
  std::string hierarchyName;

  bool operator==(const AnimTableKey&) const = default;
};

struct AnimTableKeyHash {
  std::size_t operator()(const AnimTableKey& key) const;
};

// Lookups of animation assets by hierarchy and name.
class IAnimTable {
 public:
  virtual ~IAnimTable() = default;
  virtual std::shared_ptr<const Clip> getClip(const std::string& hierarchyName, std::uint16_t hierarchyVersion,
                                              const std::string& name) const = 0;
  virtual std::shared_ptr<HierarchyMask> getMask(const std::string& hierarchyName, std::uint16_t hierarchyVersion,
                                                 const std::string& name) const = 0;
  virtual std::shared_ptr<TaggedClip> getTaggedClip(const std::string& hierarchyName,
                                                    std::uint16_t hierarchyVersion,
                                                    const std::string& name) const = 0;
};

// Clips, masks and tagged clips keyed by what they were made for. The first object
// registered under a key stays; later ones are refused.
class AnimTable : public IAnimTable {
 public:
  std::shared_ptr<const Clip> getClip(const std::string& hierarchyName, std::uint16_t hierarchyVersion,
                                      const std::string& name) const override;
  std::shared_ptr<HierarchyMask> getMask(const std::string& hierarchyName, std::uint16_t hierarchyVersion,
                                         const std::string& name) const override;
  std::shared_ptr<TaggedClip> getTaggedClip(const std::string& hierarchyName, std::uint16_t hierarchyVersion,
                                            const std::string& name) const override;

  bool registerClip(std::shared_ptr<const Clip> clip);
  bool registerMask(std::shared_ptr<HierarchyMask> mask);
  bool registerTaggedClip(std::shared_ptr<TaggedClip> taggedClip);

 private:
  std::unordered_map<AnimTableKey, std::shared_ptr<const Clip>, AnimTableKeyHash> clips_;
  std::unordered_map<AnimTableKey, std::shared_ptr<HierarchyMask>, AnimTableKeyHash> masks_;
  std::unordered_map<AnimTableKey, std::shared_ptr<TaggedClip>, AnimTableKeyHash> taggedClips_;
};

}  // namespace animation
