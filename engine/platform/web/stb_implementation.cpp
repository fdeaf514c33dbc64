// The desktop links Debian's libstb for stb's image code; the browser build compiles the same
// header-only sources itself. Suppressing the decoders' warnings keeps our own visible.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#pragma clang diagnostic pop
