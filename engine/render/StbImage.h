// The stb image decoder and encoder, declarations only; StbImage.cpp holds
// the single implementation. Internal to the render module.
#pragma once

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
