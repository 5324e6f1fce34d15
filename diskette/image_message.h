// What the decoding child sends back: an image as its size, a bad-sector mark for each sector
// and the sectors; for a rewrite, the new file's size and bytes before it. The parent takes
// nothing it has not measured: a message that does not add up is a damaged image.
#pragma once

#include "diskette/image_formats.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The longest image message: the size word, the marks and the sectors of the largest image.
constexpr size_t IMAGE_MESSAGE = 4 + IMAGE_SECTOR_LIMIT + IMAGE_SECTOR_LIMIT / 512;

void put_u32(std::string* out, uint32_t v);
// The word at *at, moved past it; false when fewer than 4 bytes are left.
bool take_u32(const std::string& in, size_t* at, uint32_t* v);
// The sectors go last, so that the parent takes them over without copying them.
void put_image(const IMAGE_SECTORS& img, std::string* out);
// The image that in holds from at to its end; in is used up.
bool take_image(std::string* in, size_t at, IMAGE_SECTORS* img);
// A rewrite's answer: the new file and the image it decodes to; in is used up.
bool take_rewrite(std::string* in, std::string* file, IMAGE_SECTORS* img);
