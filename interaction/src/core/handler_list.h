#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace tacx::core {

// Handlers kept by id (1, 2, ... never reused). invoke calls a snapshot in id
// order, so handlers may add, remove or invoke while it runs.
template <class... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;

  std::uint32_t add(Handler handler) {
    std::uint32_t id = nextId_++;
    handlers_.emplace(id, std::move(handler));
    return id;
  }

  void remove(std::uint32_t id) { handlers_.erase(id); }

  void invoke(Args... args) const {
    if (handlers_.empty()) return;
    auto snapshot = handlers_;
    for (auto& [id, handler] : snapshot) handler(args...);
  }

  bool empty() const { return handlers_.empty(); }
  std::size_t size() const { return handlers_.size(); }

 private:
  std::map<std::uint32_t, Handler> handlers_;
  std::uint32_t nextId_ = 1;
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
