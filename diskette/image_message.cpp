// The messages of the decoding child, written in the child and measured in the parent before
// anything in them is used: sizes within the image limits and lengths that add up exactly.
#include "diskette/image_message.h"
#include "diskette/fat_layout.h"

void put_u32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; i++) out->push_back(static_cast<char>(v >> (8 * i)));
}

bool take_u32(const std::string& in, size_t* at, uint32_t* v) {
  if (*at > in.size() || in.size() - *at < 4) return false;
  *v = 0;
  for (int i = 0; i < 4; i++) *v |= uint32_t{static_cast<unsigned char>(in[*at + i])} << (8 * i);
  *at += 4;
  return true;
}

void put_image(const IMAGE_SECTORS& img, std::string* out) {
  out->reserve(out->size() + 4 + img.bad.size() + img.bytes.size());
  put_u32(out, static_cast<uint32_t>(img.bytes.size()));
  out->append(img.bad);
  out->append(img.bytes);
}

bool take_image(std::string* in, size_t at, IMAGE_SECTORS* img) {
  uint32_t size = 0;
  if (!take_u32(*in, &at, &size) || size > IMAGE_SECTOR_LIMIT) return false;
  size_t sectors = size / FAT_SECTOR;
  if (in->size() - at != sectors + size) return false;
  img->bad.assign(*in, at, sectors);
  in->erase(0, at + sectors);
  img->bytes = std::move(*in);
  return true;
}

bool take_rewrite(std::string* in, std::string* file, IMAGE_SECTORS* img) {
  size_t at = 0;
  uint32_t file_size = 0;
  if (!take_u32(*in, &at, &file_size) || in->size() - at < file_size) return false;
  *file = in->substr(at, file_size);
  return take_image(in, at + file_size, img);
}
