#include "engine/base/ref.h"

namespace engine {
namespace {
std::vector<RefPtr<Ref>>& pool() {
  static std::vector<RefPtr<Ref>> p;
  return p;
}
}  // namespace

void ReleasePool::defer(Ref* r) {
  if (r) pool().emplace_back(r);
}

void ReleasePool::drain() {
  // Releasing may defer more objects (a node freeing its children), so loop until empty.
  while (!pool().empty()) {
    std::vector<RefPtr<Ref>> batch;
    batch.swap(pool());
  }
}

std::size_t ReleasePool::pending() { return pool().size(); }

}  // namespace engine
