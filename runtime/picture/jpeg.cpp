// JPEG through libjpeg's decompression interface. libjpeg reports fatal
// errors by calling error_exit, which must not return; ours jumps back to
// the decoder, so bad data ends in no picture instead of ending the process.
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include "runtime/picture/decoders.h"

namespace {

// Real progressive pictures have about ten scans; a crafted one with
// thousands of them makes every scan revisit the whole picture.
constexpr int kMaxScans = 1000;

struct JpegFailure {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is ours too
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
};

JpegFailure* FailureOf(j_common_ptr info) { return reinterpret_cast<JpegFailure*>(info->err); }

[[noreturn]] void JumpOut(j_common_ptr info) { std::longjmp(FailureOf(info)->jump, 1); }

// Warnings are not shown anywhere; a file that ends early is a failure,
// the rest libjpeg recovers from.
void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  ++info->err->num_warnings;
  if (info->err->msg_code == JWRN_JPEG_EOF) JumpOut(info);
}

void SayNothing(j_common_ptr) {}

void LimitScans(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) JumpOut(info);
}

// Releases libjpeg's memory on every way out of DecodeJpeg.
struct DecompressGuard {
  jpeg_decompress_struct* info;
  ~DecompressGuard() { jpeg_destroy_decompress(info); }
};

std::uint32_t Cmyk(const JSAMPLE* p, bool inverted) {
  // Adobe writes CMYK inverted (255 = no ink), which most files are.
  const unsigned k = inverted ? p[3] : 255u - p[3];
  auto channel = [&](unsigned ink) {
    const unsigned value = inverted ? ink : 255u - ink;
    return static_cast<std::uint8_t>((value * k + 127) / 255);
  };
  return OpaqueRgb(channel(p[0]), channel(p[1]), channel(p[2]));
}

void ConvertRow(const JSAMPLE* row, const jpeg_decompress_struct& info, std::uint32_t* out) {
  for (JDIMENSION x = 0; x < info.output_width; ++x) {
    switch (info.out_color_space) {
      case JCS_GRAYSCALE:
        out[x] = OpaqueRgb(row[x], row[x], row[x]);
        break;
      case JCS_CMYK:
        out[x] = Cmyk(row + 4 * x, info.saw_Adobe_marker);
        break;
      default:
        out[x] = OpaqueRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        break;
    }
  }
}

bool CreateDecompressor(jpeg_decompress_struct* info, JpegFailure* failure) {
  if (setjmp(failure->jump)) return false;
  jpeg_create_decompress(info);
  return true;
}

// libjpeg leaves this function by longjmp, so nothing in here may need a
// destructor; the picture belongs to the caller.
bool RunDecompressor(jpeg_decompress_struct* info, JpegFailure* failure, ByteSpan data,
                     Picture* picture) {
  if (setjmp(failure->jump)) return false;
  jpeg_mem_src(info, data.data, static_cast<unsigned long>(data.size));
  jpeg_read_header(info, TRUE);
  if (!IsAcceptableSize(info->image_width, info->image_height)) return false;
  switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE:
      info->out_color_space = JCS_GRAYSCALE;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      info->out_color_space = JCS_CMYK;
      break;
    default:
      info->out_color_space = JCS_RGB;
      break;
  }
  jpeg_start_decompress(info);
  const int width = static_cast<int>(info->output_width);
  const int height = static_cast<int>(info->output_height);
  if (!IsAcceptableSize(width, height)) return false;
  *picture = BlankPicture(width, height);
  std::uint32_t* pixels = picture->frames[0].pixels.data();
  JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                              info->output_width * info->output_components, 1);
  while (info->output_scanline < info->output_height) {
    const JDIMENSION y = info->output_scanline;
    if (jpeg_read_scanlines(info, row, 1) != 1) return false;
    ConvertRow(row[0], *info, pixels + static_cast<std::size_t>(y) * width);
  }
  jpeg_finish_decompress(info);
  return true;
}

}  // namespace

Picture DecodeJpeg(ByteSpan data) {
  if (data.size > 0xFFFFFFFFu) return {};
  jpeg_decompress_struct info;
  JpegFailure failure;
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JumpOut;
  failure.manager.emit_message = OnMessage;
  failure.manager.output_message = SayNothing;
  if (!CreateDecompressor(&info, &failure)) return {};
  DecompressGuard guard{&info};
  failure.progress = jpeg_progress_mgr{};
  failure.progress.progress_monitor = LimitScans;
  info.progress = &failure.progress;

  Picture picture;
  if (!RunDecompressor(&info, &failure, data, &picture)) return {};
  return picture;
}
