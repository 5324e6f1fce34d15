// A zip's central directory read for where each member's local header lies, so that a member far
// into a zip of many images is read without passing over the members before it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

// The offset of each member's local header, by name (the first of a name, as a walk from the
// start finds it), from the central directory of the zip open at fd (size bytes). false when
// there is none that can be read whole, or it is a Zip64 one: the caller then walks the zip.
bool zip_member_offsets(int fd, long long size, std::unordered_map<std::string, uint32_t>* at);
