#pragma once

// The data appended behind a puzzle executable's image:
//   executable part (O bytes) | project block (P bytes) | u32 P, u32 O, u32 250577
//   [ | extra-image block (E bytes) | u32 E, u32 100100 ]

#include <cstdint>
#include <string>

#include "uPzStreams.h"

inline constexpr uint32_t kMainTrailerMagic = 250577;
inline constexpr uint32_t kExtraTrailerMagic = 100100;
inline constexpr int64_t kMainTrailerSize = 12;
inline constexpr int64_t kExtraTrailerSize = 8;

/// What ReadAppendedProject found; offsets are absolute in the file.
struct TAppendedData {
  bool Found = false;
  bool ExtraPresent = false;
  uint32_t ProjectOffset = 0; ///< O
  uint32_t ProjectSize = 0;   ///< P
  uint32_t ExtraSize = 0;     ///< E
};

/// Reads the project block and the extra-image block of a file. Both streams are cleared
/// first; the extra-image stream may be filled even when no project is found. Raises
/// EFOpenError when the file cannot be opened and EReadError when a stored size or
/// offset reaches beyond the file.
bool ReadAppendedProject(const std::string &fileName, TMemoryStream &projectBlock,
                         TMemoryStream &extraBlock, TAppendedData *found = nullptr);

/// Copies the extra-image block when the file ends with its trailer and leaves the file
/// at the block's first byte; otherwise leaves it at the end and answers false with E 0.
bool ReadExtraImageBlock(TStream &file, TMemoryStream &block, uint32_t &extraSize);

/// Copies the project block located by the main trailer that ends at the position
/// ReadExtraImageBlock left. extraSize is that call's E; the trailer is found from the
/// position either way. Answers false when the magic is missing.
bool ReadProjectBlock(TStream &file, TMemoryStream &block, uint32_t extraSize,
                      TAppendedData *found = nullptr);
