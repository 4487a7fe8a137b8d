#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "data/hand_data.h"
#include "data_source/attribute_value.h"

namespace tacx::data_source {

// update results
inline constexpr std::int32_t kUpdatePresent = 0;    // data present, not known to be new
inline constexpr std::int32_t kUpdateNew = 1;
inline constexpr std::int32_t kUpdateUnchanged = 2;
inline constexpr std::int32_t kUpdateSourceGone = -1;

// setAttribute results
inline constexpr std::int32_t kAttributeSet = 1;
inline constexpr std::int32_t kAttributeUnsupported = 3;
inline constexpr std::int32_t kAttributeWrongType = 4;

template <class TData>
class IDataSource {
 public:
  virtual ~IDataSource() = default;
  virtual const TData& data() const = 0;
  virtual std::span<const KYX::Quaternion> jointRotations() const { return data().jointRotations; }
  virtual KYX::Pose rootPose() const { return data().rootPose; }
  virtual std::int32_t update() = 0;
  virtual std::int32_t setAttribute(std::int32_t, AttributeValue) { return kAttributeUnsupported; }
};

class IHandDataSource : public IDataSource<data::HandData> {};

// A source that takes another source's output and changes it.
class IHandDataModifier : public IHandDataSource {
 public:
  virtual void setSource(std::shared_ptr<IHandDataSource> source) = 0;
  virtual std::weak_ptr<IHandDataSource> source() const = 0;
  virtual void setPropagateUpdate(bool propagate) = 0;
  virtual bool propagateUpdate() const = 0;
  virtual std::int32_t modify(std::int32_t upstream) = 0;
};

// The chain frame: updating pulls the source's update first (when propagating)
// and hands its result to modify.
template <class TData, class TModifier, class TSource>
class DataModifier : public TModifier {
 public:
  const TData& data() const override { return data_; }
  std::int32_t update() override {
    auto source = source_.lock();
    if (!source) return kUpdateSourceGone;
    std::int32_t upstream = propagateUpdate_ ? source->update() : kUpdatePresent;
    return this->modify(upstream);
  }
  void setSource(std::shared_ptr<TSource> source) override { source_ = source; }
  std::weak_ptr<TSource> source() const override { return source_; }
  void setPropagateUpdate(bool propagate) override { propagateUpdate_ = propagate; }
  bool propagateUpdate() const override { return propagateUpdate_; }

 protected:
  DataModifier(const std::shared_ptr<TSource>& source, bool propagateUpdate)
      : source_(source), data_(source ? source->data() : TData{}), propagateUpdate_(propagateUpdate) {}

  // Only a new or present upstream result is taken (-1 counts as another value).
  static bool takesUpstream(std::int32_t upstream) { return static_cast<std::uint32_t>(upstream) <= 1; }
  std::shared_ptr<TSource> lockedSource() const { return source_.lock(); }
  TData& mutableData() { return data_; }

 private:
  std::weak_ptr<TSource> source_;
  TData data_;
  bool propagateUpdate_;
};

using HandDataModifier = DataModifier<data::HandData, IHandDataModifier, IHandDataSource>;

// Constant hand: 24 identity joints, identity root at the origin.
class DummyHandSource final : public IHandDataSource {
 public:
  const data::HandData& data() const override { return data_; }
  std::int32_t update() override { return kUpdateUnchanged; }

 private:
  data::HandData data_{data::kHandJointCount};
};

// The hand the host sets every frame.
class ExternalHandSource final : public IHandDataSource {
 public:
  const data::HandData& data() const override { return data_; }
  std::int32_t update() override {
    std::int32_t result = state_;
    state_ = kUpdateUnchanged;
    return result;
  }
  std::int32_t setData(const data::HandData& data) {
    data_ = data;
    state_ = kUpdateNew;
    return kUpdateNew;
  }

 private:
  data::HandData data_{data::kHandJointCount};
  std::int32_t state_ = kUpdatePresent;
};

}  // namespace tacx::data_source
