#pragma once
// A JPEG that compresses like a photograph (gradients, edges and grain) at
// quality 90, made with libjpeg's encoder, for the benchmarks that decode
// large pictures: by default baseline with the usual 4:2:0 sampling; else
// with the luma sampled `lumaH` x `lumaV` (1 x 1: 4:4:4), progressive in
// libjpeg's usual scans.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t

#include "runtime/values.h"

inline Bytes PhotoLikeJpeg(int width, int height, int lumaH = 2, int lumaV = 2, bool progressive = false) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  info.comp_info[0].h_samp_factor = lumaH;
  info.comp_info[0].v_samp_factor = lumaV;
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  std::uint32_t seed = 1;
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = (seed >> 16) & 15;
      row[3 * x] = static_cast<unsigned char>(((x * 255 / width) ^ (y & 0x3F)) + grain);
      row[3 * x + 1] = static_cast<unsigned char>(y * 255 / height + grain);
      row[3 * x + 2] = static_cast<unsigned char>(((x / 64 + y / 64) & 1) * 120 + ((x * y) >> 12) + grain);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  jpeg_destroy_compress(&info);
  return out;
}
