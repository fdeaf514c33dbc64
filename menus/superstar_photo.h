#pragma once
// The "Superstar.png" picture: the title screen's share and the award camera draw the stage
// into it, and the host shares or saves the file by that bare name.
#include <future>

#include "engine/core/node.h"
#include "engine/render/render_texture.h"

/// The bare file name that the host finds in the writable folder.
extern const char* const kSuperstarFile;

struct SuperstarPhoto {
  engine::RefPtr<engine::RenderTexture> picture;
  /// The file being written; see superstarWritten.
  std::shared_future<engine::RenderTexture::BackgroundSave> file;
};

/// Empties the texture cache (so that pictures, an earlier photograph among them, are read
/// again from disk), draws `node` with its own transform into a fresh 768 x 1024 picture at
/// the window centre and starts saving it as "Superstar.png", replacing an earlier one. The
/// file is encoded and written off the frame: superstarWritten says when it is there.
SuperstarPhoto takeSuperstarPhoto(engine::Node* node);

/// Waits for the photograph's file (by the time a player can act on it, it is long done) and
/// says whether it was written; a failed save is logged with `who` in front. A written file
/// reads back at once: the picture decoded from it is handed to the texture cache.
bool superstarWritten(const SuperstarPhoto& photo, const char* who);
