/*
 * Gives layers and scenes the window's size and a centred anchor that placement ignores, so they
 * turn about their middle yet are positioned by their bottom-left corner.
 */
#include "engine/core/layer.h"

#include "engine/core/node_runtime.h"

namespace engine {
namespace {
void fillWindow(Node& n) {
  n.setIgnoreAnchorPointForPosition(true);
  n.setAnchorPoint({0.5f, 0.5f});
  n.setContentSize(NodeRuntime::get().getWinSize());
}
}  // namespace

RefPtr<Layer> Layer::create() {
  RefPtr<Layer> l(new Layer());
  l->init();
  return l;
}

Layer::Layer() { fillWindow(*this); }

bool Layer::init() {
  fillWindow(*this);
  return true;
}

RefPtr<Scene> Scene::create() { return RefPtr<Scene>(new Scene()); }

Scene::Scene() { fillWindow(*this); }

}  // namespace engine
