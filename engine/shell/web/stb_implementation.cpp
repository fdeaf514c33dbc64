// The desktop links Debian's libstb for stb's PNG writer; the browser build compiles it from
// the same header-only source. (The decoder is the engine's own build of it, as on the desktop.)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma clang diagnostic pop
