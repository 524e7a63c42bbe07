#include "uPzJpegCodec.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "uPzCodecCommon.h"
#include "uPzStreams.h"

// libjpeg reports errors through a callback that must not return. C++ exceptions must not
// cross its C frames, so the callback longjmps back to the function that called into the
// library, and that function reports failure to its caller, which throws. The functions
// that call setjmp hold only trivially destructible locals.

namespace {

// TColor32 in memory: B, G, R, A on little-endian machines.
constexpr J_COLOR_SPACE kPixelLayout = std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
// A progressive file can repeat scans over the whole picture without bound; real ones
// have a dozen or so.
constexpr int kMaxScans = 200;
// Memory libjpeg itself may use (coefficient buffers of progressive files).
constexpr long kLibraryMemoryLimit = 1L << 30;

struct TJpegError {
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr cinfo, const char *message) {
  auto *err = reinterpret_cast<TJpegError *>(cinfo->err);
  std::snprintf(err->Message, sizeof err->Message, "%s", message);
  std::longjmp(err->Jump, 1);
}

[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto *err = reinterpret_cast<TJpegError *>(cinfo->err);
  err->Pub.format_message(cinfo, err->Message);
  std::longjmp(err->Jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  // Warnings are tolerated except running out of data, which libjpeg would paper over
  // with grey rows.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    Fail(cinfo, "JPEG data is truncated");
}

void OnOutput(j_common_ptr) {}

void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    Fail(cinfo, "JPEG file has too many scans");
}

void InitError(TJpegError &err) {
  jpeg_std_error(&err.Pub);
  err.Pub.error_exit = OnError;
  err.Pub.emit_message = OnMessage;
  err.Pub.output_message = OnOutput;
  err.Message[0] = 0;
}

EInvalidGraphic JpegError(const TJpegError &err) {
  return EInvalidGraphic(std::string("JPEG error: ") + err.Message);
}

struct TJpegDecoder {
  jpeg_decompress_struct Info{};
  TJpegError Err{};
  jpeg_progress_mgr Progress{};
  bool Created = false;
  bool Cmyk = false;
  TJpegDecoder() { InitError(Err); }
  ~TJpegDecoder() {
    if (Created)
      jpeg_destroy_decompress(&Info);
  }
};

bool ReadHeader(TJpegDecoder &d, std::span<const uint8_t> bytes) {
  if (setjmp(d.Err.Jump))
    return false;
  d.Info.err = &d.Err.Pub;
  d.Created = true; // destroying a half-created object is safe
  jpeg_create_decompress(&d.Info);
  d.Info.mem->max_memory_to_use = kLibraryMemoryLimit;
  d.Progress.progress_monitor = OnProgress;
  d.Info.progress = &d.Progress;
  jpeg_mem_src(&d.Info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&d.Info, TRUE);
  return true;
}

bool StartDecompress(TJpegDecoder &d) {
  if (setjmp(d.Err.Jump))
    return false;
  d.Cmyk = d.Info.jpeg_color_space == JCS_CMYK || d.Info.jpeg_color_space == JCS_YCCK;
  d.Info.out_color_space = d.Cmyk ? JCS_CMYK : kPixelLayout;
  jpeg_start_decompress(&d.Info);
  return true;
}

void CmykToPixels(const uint8_t *cmyk, TColor32 *dst, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    // Adobe writes the inks inverted (255 = no ink), as nearly all CMYK JPEGs do.
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    dst[x] = Color32(uint8_t((c * k + 127) / 255), uint8_t((m * k + 127) / 255), uint8_t((y * k + 127) / 255));
  }
}

bool ReadRows(TJpegDecoder &d, TBitmap32 &bmp, uint8_t *cmykRow) {
  if (setjmp(d.Err.Jump))
    return false;
  constexpr JDIMENSION kBatch = 16;
  JSAMPROW rows[kBatch];
  while (d.Info.output_scanline < d.Info.output_height) {
    const JDIMENSION y = d.Info.output_scanline;
    if (d.Cmyk) {
      rows[0] = cmykRow;
      if (jpeg_read_scanlines(&d.Info, rows, 1) == 1)
        CmykToPixels(cmykRow, bmp.ScanLine(int(y)), d.Info.output_width, d.Info.saw_Adobe_marker);
    } else {
      // libjpeg-turbo writes 0xFF into the alpha byte of its extended RGBA layouts.
      const JDIMENSION n = std::min(kBatch, d.Info.output_height - y);
      for (JDIMENSION i = 0; i < n; ++i)
        rows[i] = reinterpret_cast<JSAMPROW>(bmp.ScanLine(int(y + i)));
      jpeg_read_scanlines(&d.Info, rows, n);
    }
  }
  return true;
}

/// Collects the encoder's output in a vector.
struct TVectorDestination {
  jpeg_destination_mgr Pub{};
  std::vector<uint8_t> *Out = nullptr;
  JOCTET Buffer[1 << 16];
};

void DestInit(j_compress_ptr cinfo) {
  auto *dest = reinterpret_cast<TVectorDestination *>(cinfo->dest);
  dest->Pub.next_output_byte = dest->Buffer;
  dest->Pub.free_in_buffer = sizeof dest->Buffer;
}

/// Appends count bytes of the buffer; out of memory becomes a libjpeg error.
void DestFlush(j_compress_ptr cinfo, size_t count) {
  auto *dest = reinterpret_cast<TVectorDestination *>(cinfo->dest);
  bool failed = false;
  try {
    dest->Out->insert(dest->Out->end(), dest->Buffer, dest->Buffer + count);
  } catch (...) {
    failed = true;
  }
  if (failed)
    ERREXIT(cinfo, JERR_OUT_OF_MEMORY);
  DestInit(cinfo);
}

boolean DestEmpty(j_compress_ptr cinfo) {
  DestFlush(cinfo, sizeof reinterpret_cast<TVectorDestination *>(cinfo->dest)->Buffer);
  return TRUE;
}

void DestTerm(j_compress_ptr cinfo) {
  auto *dest = reinterpret_cast<TVectorDestination *>(cinfo->dest);
  DestFlush(cinfo, sizeof dest->Buffer - dest->Pub.free_in_buffer);
}

struct TJpegEncoder {
  jpeg_compress_struct Info{};
  TJpegError Err{};
  TVectorDestination Dest;
  bool Created = false;
  TJpegEncoder() { InitError(Err); }
  ~TJpegEncoder() {
    if (Created)
      jpeg_destroy_compress(&Info);
  }
};

bool Compress(TJpegEncoder &e, const TBitmap32 &bmp, int quality) {
  if (setjmp(e.Err.Jump))
    return false;
  e.Info.err = &e.Err.Pub;
  e.Created = true;
  jpeg_create_compress(&e.Info);
  e.Dest.Pub.init_destination = DestInit;
  e.Dest.Pub.empty_output_buffer = DestEmpty;
  e.Dest.Pub.term_destination = DestTerm;
  e.Info.dest = &e.Dest.Pub;
  e.Info.image_width = JDIMENSION(bmp.Width());
  e.Info.image_height = JDIMENSION(bmp.Height());
  e.Info.input_components = 4;
  e.Info.in_color_space = kPixelLayout;
  jpeg_set_defaults(&e.Info);
  jpeg_set_quality(&e.Info, quality, TRUE);
  jpeg_start_compress(&e.Info, TRUE);
  while (e.Info.next_scanline < e.Info.image_height) {
    // libjpeg only reads the rows it is given.
    JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE *>(bmp.ScanLine(int(e.Info.next_scanline))));
    jpeg_write_scanlines(&e.Info, &row, 1);
  }
  jpeg_finish_compress(&e.Info);
  return true;
}

} // namespace

void LoadJpeg(std::span<const uint8_t> bytes, TBitmap32 &bmp) { LoadJpeg(bytes, bmp, 0); }

void LoadJpeg(std::span<const uint8_t> bytes, TBitmap32 &bmp, int atLeast) {
  TJpegDecoder d;
  if (!ReadHeader(d, bytes))
    throw JpegError(d.Err);
  CheckPictureSize(d.Info.image_width, d.Info.image_height);
  // The decoder scales by 1/2, 1/4 or 1/8 as it goes, at a fraction of the cost.
  const JDIMENSION longer = std::max(d.Info.image_width, d.Info.image_height);
  d.Info.scale_num = 1;
  d.Info.scale_denom = 1;
  for (unsigned denom : {8u, 4u, 2u})
    if (atLeast > 0 && (longer + denom - 1) / denom >= JDIMENSION(atLeast)) {
      d.Info.scale_denom = denom;
      break;
    }
  if (!StartDecompress(d))
    throw JpegError(d.Err);
  TBitmapFill fill(bmp);
  bmp.SetSize(int(d.Info.output_width), int(d.Info.output_height));
  std::vector<uint8_t> cmykRow(d.Cmyk ? size_t(d.Info.output_width) * 4 : 0);
  if (!ReadRows(d, bmp, cmykRow.data()))
    throw JpegError(d.Err);
  fill.Done();
}

void LoadJpeg(TStream &stream, TBitmap32 &bmp) { LoadJpeg(ReadRestOfStream(stream), bmp); }

TSize JpegSize(std::span<const uint8_t> bytes) {
  TJpegDecoder d;
  if (!ReadHeader(d, bytes))
    throw JpegError(d.Err);
  CheckPictureSize(d.Info.image_width, d.Info.image_height);
  return {int(d.Info.image_width), int(d.Info.image_height)};
}

std::vector<uint8_t> SaveJpeg(const TBitmap32 &bmp, int quality) {
  if (bmp.Empty())
    throw EInvalidGraphic("Cannot save an empty picture as JPEG");
  std::vector<uint8_t> out;
  TJpegEncoder e;
  e.Dest.Out = &out;
  if (!Compress(e, bmp, std::clamp(quality, 1, 100)))
    throw JpegError(e.Err);
  return out;
}

void SaveJpeg(const TBitmap32 &bmp, TStream &stream, int quality) {
  WriteAllBytes(stream, SaveJpeg(bmp, quality));
}
