// The stb image encoder (PNG and JPEG saving), declarations only;
// StbImage.cpp holds the single implementation. Decoding is ImageDecoders.h.
// Internal to the render module.
#pragma once

#include <stb/stb_image_write.h>
