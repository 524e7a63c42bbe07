#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

/// SHA-256 of a byte sequence, fed in pieces.
class TSha256 {
public:
  TSha256();
  void Update(std::span<const uint8_t> bytes);
  /// Ends the digest; the object must not be fed afterwards.
  std::array<uint8_t, 32> Final();

private:
  void Block(const uint8_t *p);
  std::array<uint32_t, 8> FState;
  std::array<uint8_t, 64> FBuffer{};
  size_t FBuffered = 0;
  uint64_t FLength = 0;
};

/// The digest of bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);
