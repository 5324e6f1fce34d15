// The first bytes of an image file told apart, and the decoding child's answers taken back by
// the parent: any bytes as an image message and as a rewrite's answer, which must be refused
// unless their lengths add up, and what is taken must hold one mark per sector.
#include "diskette/image_formats.h"
#include "diskette/image_message.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IMAGE_FORMAT f = image_format(data, size);
  if (f < FORMAT_RAW || f > FORMAT_UNKNOWN) __builtin_trap();
  std::string in(reinterpret_cast<const char*>(data), size);
  IMAGE_SECTORS img;
  std::string message = in;
  if (take_image(&message, 0, &img) &&
      (img.bad.size() != img.bytes.size() / 512 || img.bytes.size() > IMAGE_SECTOR_LIMIT))
    __builtin_trap();
  std::string file;
  IMAGE_SECTORS now;
  message = in;
  if (take_rewrite(&message, &file, &now) && now.bad.size() != now.bytes.size() / 512)
    __builtin_trap();
  // What the child puts is what the parent takes.
  if (img.bytes.size() == 0 && size <= 4096) {
    IMAGE_SECTORS sent;
    sent.bytes.assign(in, 0, size / 512 * 512);
    sent.bad.assign(sent.bytes.size() / 512, '\1');
    std::string out;
    put_image(sent, &out);
    IMAGE_SECTORS back;
    if (!take_image(&out, 0, &back) || back.bytes != sent.bytes || back.bad != sent.bad)
      __builtin_trap();
  }
  return 0;
}
