// The decoding child's answers taken back by the parent: any bytes as an image message and as a
// rewrite's answer, which must be refused unless their lengths add up; what is taken holds one
// mark per sector, and a message the child puts comes back as it was put.
#include "diskette/image_message.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
  if (size <= 4096) {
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
