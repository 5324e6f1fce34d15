// Scrambling of catalog records: the stored bytes follow the backward rule byte for byte, the
// forward unscrambling gives the record back, and one changed byte spreads only as the rule says.
#include "catalog_fixture.h"

#include <random>

namespace {

std::string random_bytes(std::mt19937& rng, size_t n) {
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

std::string scramble_copy(std::string s) {
  scramble(reinterpret_cast<unsigned char*>(s.data()), static_cast<long>(s.size()));
  return s;
}

std::string unscramble_copy(std::string s) {
  decrypt(s.data(), static_cast<long>(s.size()));
  return s;
}

TEST(Scramble, StoredBytesFollowTheBackwardRule) {
  FILE_ZAP r = make_rec("\\GAMES", "DOOM", "EXE", ATTR_FILE, "shareware");
  std::string plain(reinterpret_cast<char*>(&r), 175);
  EXPECT_EQ(scrambled(r), scramble_copy(plain));
  // An all-blank record alternates between blank ^ K and K, from the end back.
  std::string blank(175, ' ');
  std::string c = scramble_copy(blank);
  EXPECT_EQ(char(0x20 ^ SCRAMBLE_K), c[174]);
  EXPECT_EQ(char(SCRAMBLE_K), c[173]);
  EXPECT_EQ(char(0x20 ^ SCRAMBLE_K), c[0]); // 175 is odd: the first byte matches the last
}

// The rule written out byte by byte, from the last byte back.
std::string scrambled_bytes(std::string s) {
  unsigned char after = SCRAMBLE_K;
  for (size_t i = s.size(); i-- > 0;) after = static_cast<unsigned char>(s[i] ^= after);
  return s;
}

// Runs of every length around the 16- and 32-byte steps the scrambling takes (AVX2 where the
// processor has it) follow the rule.
TEST(Scramble, RunsOfEveryLengthFollowTheRule) {
  std::mt19937 rng(5);
  for (size_t n = 1; n <= 200; n++) {
    std::string p = random_bytes(rng, n);
    EXPECT_EQ(scrambled_bytes(p), scramble_copy(p)) << n;
  }
}

TEST(Scramble, UnscramblingGivesTheRecordBackForEveryLength) {
  std::mt19937 rng(7);
  for (size_t n : {1, 2, 7, 8, 9, 16, 17, 174, 175, 176, 1000}) {
    std::string p = random_bytes(rng, n);
    std::string c = scramble_copy(p);
    EXPECT_EQ(p, unscramble_copy(c)) << n;
  }
}

TEST(Scramble, OnePlainByteChangesTheStoredBytesUpToItAndNoneAfter) {
  std::mt19937 rng(11);
  std::string p = random_bytes(rng, 175);
  std::string c = scramble_copy(p);
  for (size_t j : {0, 1, 80, 100, 173, 174}) {
    std::string q = p;
    q[j] ^= 0x41;
    std::string d = scramble_copy(q);
    for (size_t i = 0; i < 175; i++) EXPECT_EQ(i <= j, c[i] != d[i]) << "j " << j << " i " << i;
  }
}

TEST(Scramble, OneStoredByteChangesOnlyItselfAndThePlainByteBefore) {
  std::mt19937 rng(13);
  std::string p = random_bytes(rng, 175);
  std::string c = scramble_copy(p);
  for (size_t j : {0, 1, 8, 9, 100, 168, 174}) {
    std::string d = c;
    d[j] ^= 0x10;
    std::string q = unscramble_copy(d);
    for (size_t i = 0; i < 175; i++)
      EXPECT_EQ(i == j || i + 1 == j, p[i] != q[i]) << "j " << j << " i " << i;
  }
}

} // namespace
