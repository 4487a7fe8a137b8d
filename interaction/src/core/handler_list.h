#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace tacx::core {

// Handlers kept by id (1, 2, ... never reused). invoke calls, in id order, the
// handlers present when it began, so handlers may add, remove or invoke while it
// runs: one removed meanwhile is still called (its storage is kept until the
// outermost invoke ends), one added meanwhile is not; a handler may even destroy
// the list. invoke copies nothing.
template <class... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;

  HandlerList() = default;
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;
  ~HandlerList() { *alive_ = false; }

  std::uint32_t add(Handler handler) {
    std::uint32_t id = nextId_++;
    handlers_.emplace(id, Entry{std::move(handler), 0});
    ++live_;
    return id;
  }

  void remove(std::uint32_t id) {
    auto found = handlers_.find(id);
    if (found == handlers_.end() || found->second.removedAt != 0) return;
    --live_;
    if (depth_ == 0) {
      handlers_.erase(found);
    } else {
      found->second.removedAt = ++clock_;
    }
  }

  void invoke(Args... args) const {
    if (live_ == 0) return;
    const std::uint64_t start = ++clock_;
    const std::uint32_t end = nextId_;
    const std::shared_ptr<bool> alive = alive_;
    ++depth_;
    struct Leave {
      const HandlerList& list;
      const bool& alive;
      ~Leave() {
        if (alive && --list.depth_ == 0) list.dropRemoved();
      }
    } leave{*this, *alive};
    for (auto it = handlers_.begin(); it != handlers_.end() && it->first < end; ++it) {
      const Entry& entry = it->second;
      if (entry.removedAt == 0 || entry.removedAt > start) entry.handler(args...);
      if (!*alive) return;
    }
  }

  bool empty() const { return live_ == 0; }
  std::size_t size() const { return live_; }

 private:
  struct Entry {
    Handler handler;
    std::uint64_t removedAt;  // 0 while present; else the clock at its removal
  };

  void dropRemoved() const {
    std::erase_if(handlers_, [](const auto& item) { return item.second.removedAt != 0; });
  }

  mutable std::map<std::uint32_t, Entry> handlers_;
  std::uint32_t nextId_ = 1;
  std::size_t live_ = 0;
  mutable std::uint64_t clock_ = 0;
  mutable std::uint32_t depth_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A handler held in a list; releasing it removes the handler.
template <class... Args>
class HandlerRegistration {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  HandlerRegistration() = default;
  HandlerRegistration(HandlerList<Args...>* list, std::uint32_t id) : list_(list), id_(id) {}
  HandlerRegistration(HandlerRegistration&& other) noexcept
      : list_(other.list_), id_(std::exchange(other.id_, kNone)) {}
  HandlerRegistration& operator=(HandlerRegistration&& other) noexcept {
    if (this != &other) {
      release();
      list_ = other.list_;
      id_ = std::exchange(other.id_, kNone);
    }
    return *this;
  }
  ~HandlerRegistration() { release(); }

  void release() {
    if (id_ != kNone && list_) list_->remove(id_);
    id_ = kNone;
  }
  std::uint32_t id() const { return id_; }

 private:
  HandlerList<Args...>* list_ = nullptr;
  std::uint32_t id_ = kNone;
};

}  // namespace tacx::core
