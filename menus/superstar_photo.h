#pragma once
// The "Superstar.png" picture: the title screen's share and the award camera draw the stage
// into it, and the host shares or saves the file by that bare name.
#include "engine/core/node.h"
#include "engine/render/render_texture.h"

/// The bare file name that the host finds in the writable folder.
extern const char* const kSuperstarFile;

struct SuperstarPhoto {
  engine::RefPtr<engine::RenderTexture> picture;
  /// False when the file could not be written: the host must not be handed it then.
  bool saved = false;
};

/// Empties the texture cache (so that pictures, an earlier photograph among them, are read
/// again from disk), draws `node` with its own transform into a fresh 768 x 1024 picture at
/// the window centre and saves it as "Superstar.png", replacing an earlier one. A failed save
/// is logged with `who` in front.
SuperstarPhoto takeSuperstarPhoto(engine::Node* node, const char* who);
