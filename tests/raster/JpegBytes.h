// JPEG files written by libjpeg itself with a scan script of the test's choosing, for the
// bounds on scans.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// After <cstdio>, which it needs.
#include <jpeglib.h>

namespace trel::test {

/// A 32 x 32 grey gradient (8 x + 4 y) as a progressive JPEG of `scans` scans, 64 to 127: the
/// DC coefficients, each AC coefficient on its own, and for the first `scans` - 64 of those a
/// refinement of their last bit.
inline std::string progressiveJpegOfScans(int scans) {
  const int refined = scans - 64;
  if (refined < 0 || refined > 63) std::abort();
  std::vector<jpeg_scan_info> script;
  script.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
  for (int k = 1; k <= 63; ++k) script.push_back({1, {0, 0, 0, 0}, k, k, 0, k <= refined ? 1 : 0});
  for (int k = 1; k <= refined; ++k) script.push_back({1, {0, 0, 0, 0}, k, k, 1, 0});

  jpeg_compress_struct compressor{};
  jpeg_error_mgr errors{};
  compressor.err = jpeg_std_error(&errors);
  // A script libjpeg refuses is a fault of the test itself.
  errors.error_exit = [](j_common_ptr common) {
    (*common->err->output_message)(common);
    std::abort();
  };
  jpeg_create_compress(&compressor);
  unsigned char* encoded = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&compressor, &encoded, &size);
  compressor.image_width = 32;
  compressor.image_height = 32;
  compressor.input_components = 1;
  compressor.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&compressor);
  jpeg_set_quality(&compressor, 95, TRUE);
  compressor.scan_info = script.data();
  compressor.num_scans = static_cast<int>(script.size());
  jpeg_start_compress(&compressor, TRUE);
  std::vector<unsigned char> row(32);
  while (compressor.next_scanline < 32) {
    for (int x = 0; x < 32; ++x) {
      row[x] = static_cast<unsigned char>(8 * x + 4 * static_cast<int>(compressor.next_scanline));
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&compressor, rows, 1);
  }
  jpeg_finish_compress(&compressor);
  jpeg_destroy_compress(&compressor);
  std::string bytes(reinterpret_cast<const char*>(encoded), size);
  std::free(encoded);
  return bytes;
}

}  // namespace trel::test
