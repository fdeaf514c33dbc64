#pragma once
/// Intrusive reference counting for engine objects, and the deferred release pool.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

/// Base of every reference-counted engine object.
class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref() = default;
  void retain() { ++refs_; }
  void release() {
    if (--refs_ == 0) delete this;
  }
  int referenceCount() const { return refs_; }

 private:
  int refs_ = 0;
};

/// An owning pointer to a Ref; converts from and to raw pointers freely.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : p_(o.p_) {
    if (p_) p_->retain();
  }
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U>
  RefPtr(const RefPtr<U>& o) : p_(o.get()) {
    if (p_) p_->retain();
  }
  ~RefPtr() {
    if (p_) p_->release();
  }
  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  operator T*() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

/// Holds objects until the end of the frame, so that an object removed inside its own
/// callback stays alive until that callback has returned.
class ReleasePool {
 public:
  /// Keeps one reference until the next drain.
  static void defer(Ref* r);
  /// Drops every deferred reference; objects may be freed here.
  static void drain();
  static std::size_t pending();
};

}  // namespace engine
