// JPEG through libjpeg's decompression interface. libjpeg reports fatal
// errors by calling error_exit, which must not return; ours jumps back to
// the decoder, so bad data ends in no picture instead of ending the process.
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "runtime/picture/decoders.h"

namespace {

// Everything libjpeg's callbacks reach through the error manager's pointer.
struct JpegSession {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is ours too
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  DecodeBudget* budget = nullptr;
  // The work of the scans of a multi-scan file: charged before the first
  // scan is read, and what libjpeg has started so far.
  bool multiScan = false;
  std::int64_t scanWorkCharged = 0;
  std::int64_t scanWorkStarted = 0;
  int scansStarted = 0;
};

JpegSession* SessionOf(j_common_ptr info) { return reinterpret_cast<JpegSession*>(info->err); }

[[noreturn]] void JumpOut(j_common_ptr info) { std::longjmp(SessionOf(info)->jump, 1); }

// Warnings are not shown anywhere; a file that ends early is a failure,
// the rest libjpeg recovers from.
void OnMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  ++info->err->num_warnings;
  if (info->err->msg_code == JWRN_JPEG_EOF) JumpOut(info);
}

void SayNothing(j_common_ptr) {}

// The work of one scan over the components with the given ids: in a
// multi-scan file every scan passes over all the stored blocks it covers.
std::int64_t ScanWork(const jpeg_decompress_struct& info, const int* ids, int count) {
  std::int64_t blocks = 0;
  if (count == 1) {
    for (int c = 0; c < info.num_components; ++c)
      if (info.comp_info[c].component_id == ids[0])
        blocks = std::int64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks;
  } else {
    // An interleaved scan covers whole MCUs.
    const std::int64_t mcuWidth = std::int64_t{info.max_h_samp_factor} * DCTSIZE;
    const std::int64_t mcuHeight = std::int64_t{info.max_v_samp_factor} * DCTSIZE;
    const std::int64_t mcus = (info.image_width + mcuWidth - 1) / mcuWidth *
                              ((info.image_height + mcuHeight - 1) / mcuHeight);
    for (int i = 0; i < count; ++i)
      for (int c = 0; c < info.num_components; ++c)
        if (info.comp_info[c].component_id == ids[i])
          blocks += mcus * info.comp_info[c].h_samp_factor * info.comp_info[c].v_samp_factor;
  }
  return blocks * work::kJpegScanBlock + work::kJpegScan;
}

// The work of all the scans in the file, found by walking its markers as
// libjpeg reads them: segments skipped by their length, entropy data up to
// the next marker, up to the end-of-image marker. Stops counting once past
// `limit`.
std::int64_t ScanWorkInFile(ByteSpan data, const jpeg_decompress_struct& info, std::int64_t limit) {
  std::int64_t total = 0;
  std::size_t pos = 2;  // after the start-of-image marker
  while (total <= limit) {
    // The next marker: 0xFF, any fill bytes, then a byte other than 0 (a
    // stuffed 0xFF data byte).
    int marker = 0;
    while (marker == 0) {
      if (pos >= data.size) return total;
      const void* found = std::memchr(data.data + pos, 0xFF, data.size - pos);
      if (found == nullptr) return total;
      pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - data.data) + 1;
      while (pos < data.size && data.data[pos] == 0xFF) ++pos;
      if (pos >= data.size) return total;
      marker = data.data[pos++];
    }
    if (marker == 0xD9) return total;                                       // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (!data.Holds(pos, 2)) return total;
    const std::size_t length = static_cast<std::size_t>(data.data[pos] << 8 | data.data[pos + 1]);
    if (length < 2 || !data.Holds(pos, length)) return total;
    if (marker == 0xDA && length >= 3) {  // start of scan: its components
      const int count = data.data[pos + 2];
      if (count < 1 || count > MAX_COMPS_IN_SCAN || length < 3u + 2u * count) return total;
      int ids[MAX_COMPS_IN_SCAN];
      for (int i = 0; i < count; ++i) ids[i] = data.data[pos + 3 + 2 * i];
      total += ScanWork(info, ids, count);
    }
    pos += length;
  }
  return total;
}

// Called by libjpeg before it reads more input. Each scan is charged as it
// starts, beyond what was charged for the file's scans beforehand, so no
// scan is decoded unpaid whatever the walk over the markers found.
void ChargeStartedScans(j_common_ptr common) {
  const auto* info = reinterpret_cast<j_decompress_ptr>(common);
  JpegSession* session = SessionOf(common);
  if (!session->multiScan || info->input_scan_number == session->scansStarted) return;
  session->scansStarted = info->input_scan_number;
  int ids[MAX_COMPS_IN_SCAN];
  for (int i = 0; i < info->comps_in_scan; ++i) ids[i] = info->cur_comp_info[i]->component_id;
  session->scanWorkStarted += ScanWork(*info, ids, info->comps_in_scan);
  if (session->scanWorkStarted <= session->scanWorkCharged) return;
  if (!session->budget->Charge(0, session->scanWorkStarted - session->scanWorkCharged)) JumpOut(common);
  session->scanWorkCharged = session->scanWorkStarted;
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

// Grey and CMYK rows, which libjpeg cannot give as 32-bit pixels.
void ConvertRow(const JSAMPLE* row, const jpeg_decompress_struct& info, std::uint32_t* out) {
  if (info.out_color_space == JCS_GRAYSCALE) {
    for (JDIMENSION x = 0; x < info.output_width; ++x) out[x] = OpaqueRgb(row[x], row[x], row[x]);
  } else {
    for (JDIMENSION x = 0; x < info.output_width; ++x) out[x] = Cmyk(row + 4 * x, info.saw_Adobe_marker);
  }
}

// Colour pictures: libjpeg writes the pixel rows itself, blue, green, red and
// an alpha of 255 in each pixel's bytes, which is 0xAARRGGBB in memory here.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are 0xAARRGGBB in little-endian bytes");
constexpr J_COLOR_SPACE kPixelColourSpace = JCS_EXT_BGRA;

// Reads the rows straight into `pixels`, a batch at a time.
bool ReadPixelRows(jpeg_decompress_struct* info, std::uint32_t* pixels) {
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  while (info->output_scanline < info->output_height) {
    const JDIMENSION y = info->output_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(kBatch, info->output_height - y);
    for (JDIMENSION i = 0; i < count; ++i)
      rows[i] = reinterpret_cast<JSAMPROW>(pixels + static_cast<std::size_t>(y + i) * info->output_width);
    if (jpeg_read_scanlines(info, rows, count) == 0) return false;
  }
  return true;
}

// Reads grey or CMYK rows into a row of libjpeg's and converts each.
bool ReadConvertedRows(jpeg_decompress_struct* info, std::uint32_t* pixels) {
  JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                              info->output_width * info->output_components, 1);
  while (info->output_scanline < info->output_height) {
    const JDIMENSION y = info->output_scanline;
    if (jpeg_read_scanlines(info, row, 1) != 1) return false;
    ConvertRow(row[0], *info, pixels + static_cast<std::size_t>(y) * info->output_width);
  }
  return true;
}

bool CreateDecompressor(jpeg_decompress_struct* info, JpegSession* session) {
  if (setjmp(session->jump)) return false;
  jpeg_create_decompress(info);
  return true;
}

// libjpeg leaves this function by longjmp, so nothing in here may need a
// destructor; the picture belongs to the caller.
bool RunDecompressor(jpeg_decompress_struct* info, JpegSession* session, ByteSpan data,
                     Picture* picture) {
  if (setjmp(session->jump)) return false;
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
      info->out_color_space = kPixelColourSpace;
      break;
  }
  // A file of several scans keeps every block of the picture in memory and
  // passes over them once per scan, all inside jpeg_start_decompress; the
  // budget is settled before that.
  DecodeBudget* budget = session->budget;
  session->multiScan = info->progressive_mode || info->comps_in_scan < info->num_components;
  if (session->multiScan) {
    session->scanWorkCharged = ScanWorkInFile(data, *info, budget->workLeft);
    if (!budget->Charge(0, session->scanWorkCharged)) return false;
  }
  jpeg_calc_output_dimensions(info);
  const int width = static_cast<int>(info->output_width);
  const int height = static_cast<int>(info->output_height);
  if (!IsAcceptableSize(width, height)) return false;
  const bool direct = info->out_color_space == kPixelColourSpace;
  if (!direct && !budget->Charge(std::int64_t{width} * info->output_components, 0)) return false;
  // Every pixel is written below, or the decode fails.
  *picture = UnsetPicture(width, height, budget);
  if (picture->empty()) return false;
  // libjpeg's own buffers get what the picture leaves; it fails rather than
  // take more (0 would mean no limit).
  info->mem->max_memory_to_use = static_cast<long>(std::clamp<std::int64_t>(budget->bytesLeft, 1, LONG_MAX));
  jpeg_start_decompress(info);
  std::uint32_t* pixels = picture->frames[0].pixels.data();
  if (!(direct ? ReadPixelRows(info, pixels) : ReadConvertedRows(info, pixels))) return false;
  jpeg_finish_decompress(info);
  return true;
}

}  // namespace

Picture DecodeJpeg(ByteSpan data, DecodeBudget* budget) {
  if (data.size > 0xFFFFFFFFu) return {};
  jpeg_decompress_struct info;
  JpegSession session;
  session.budget = budget;
  info.err = jpeg_std_error(&session.manager);
  session.manager.error_exit = JumpOut;
  session.manager.emit_message = OnMessage;
  session.manager.output_message = SayNothing;
  if (!CreateDecompressor(&info, &session)) return {};
  DecompressGuard guard{&info};
  session.progress = jpeg_progress_mgr{};
  session.progress.progress_monitor = ChargeStartedScans;
  info.progress = &session.progress;

  Picture picture;
  if (!RunDecompressor(&info, &session, data, &picture)) return {};
  return picture;
}
