// A zip's central directory read for where each member's local header lies, so that a member far
// into a zip of many images is read without passing over the members before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The offset of each member's local header, by name (the first of a name, as a walk from the
// start finds it), from the central directory of the zip open at fd (size bytes). false when
// there is none that can be read whole, or it is a Zip64 one: the caller then walks the zip.
bool zip_member_offsets(int fd, long long size, std::unordered_map<std::string, uint32_t>* at);
// The local header offsets of every entry of the central directory of the zip whose bytes are
// p (n of them): the same reading over bytes in memory. false as above.
bool zip_local_headers(const unsigned char* p, size_t n, std::vector<uint32_t>* at);
