// Writes the TIFF and JPEG files of this folder with libtiff and libjpeg-turbo themselves, in
// the layouts our own writer never makes (strips of one row, tiles, the other byte order,
// packed bits, palettes, separate planes, thumbnails, pages that differ), so that the readers
// are tested against files that they did not write. The samples follow simple formulas that
// the tests know. `cmake --build <dir> --target test-files` refreshes them.
#include <tiffio.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string s_directory;

struct Page {
  Page(std::uint32_t width, std::uint32_t height, std::uint16_t samplesPerPixel = 1,
       std::uint16_t bitsPerSample = 8, std::uint16_t sampleFormat = SAMPLEFORMAT_UINT)
      : width(width),
        height(height),
        samplesPerPixel(samplesPerPixel),
        bitsPerSample(bitsPerSample),
        sampleFormat(sampleFormat) {}

  std::uint32_t width;
  std::uint32_t height;
  std::uint16_t samplesPerPixel;
  std::uint16_t bitsPerSample;
  std::uint16_t sampleFormat;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint32_t tileSide = 0;  // 0: strips of one row
  std::uint32_t subfileType = 0;
  float xResolution = 0;
  float yResolution = 0;
  const char* description = nullptr;
  /// The bytes of one row (of one plane for separate planes).
  std::function<std::vector<unsigned char>(std::uint32_t y, std::uint16_t plane)> row;
};

void fail(const std::string& what) {
  std::fprintf(stderr, "make-test-files: %s\n", what.c_str());
  std::exit(1);
}

void setTags(TIFF* tiff, const Page& page) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, page.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, page.height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.samplesPerPixel);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, page.bitsPerSample);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, page.sampleFormat);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, page.photometric);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, page.compression);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, page.planar);
  if (page.samplesPerPixel == 4) {
    const std::uint16_t alpha[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, alpha);
  }
  if (page.subfileType != 0) TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, page.subfileType);
  if (page.xResolution > 0) TIFFSetField(tiff, TIFFTAG_XRESOLUTION, page.xResolution);
  if (page.yResolution > 0) TIFFSetField(tiff, TIFFTAG_YRESOLUTION, page.yResolution);
  if (page.description != nullptr) TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, page.description);
  if (page.photometric == PHOTOMETRIC_PALETTE) {
    std::vector<std::uint16_t> red(16), green(16), blue(16);
    for (int i = 0; i < 16; ++i) {
      red[i] = static_cast<std::uint16_t>(i * 17 * 257);
      green[i] = static_cast<std::uint16_t>((15 - i) * 17 * 257);
      blue[i] = static_cast<std::uint16_t>(128 * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  if (page.tileSide != 0) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, page.tileSide);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, page.tileSide);
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1u);
  }
}

void writeTiles(TIFF* tiff, const Page& page) {
  const std::size_t pixelBytes = page.samplesPerPixel * page.bitsPerSample / 8u;
  std::vector<unsigned char> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
  for (std::uint32_t y0 = 0; y0 < page.height; y0 += page.tileSide) {
    for (std::uint32_t x0 = 0; x0 < page.width; x0 += page.tileSide) {
      std::fill(tile.begin(), tile.end(), 0);
      for (std::uint32_t y = y0; y < std::min(page.height, y0 + page.tileSide); ++y) {
        const std::vector<unsigned char> row = page.row(y, 0);
        const std::size_t columns = std::min(page.width - x0, page.tileSide);
        std::memcpy(tile.data() + (y - y0) * page.tileSide * pixelBytes,
                    row.data() + x0 * pixelBytes, columns * pixelBytes);
      }
      if (TIFFWriteTile(tiff, tile.data(), x0, y0, 0, 0) < 0) fail("a tile");
    }
  }
}

void writeTiff(const std::string& name, const char* mode, const std::vector<Page>& pages) {
  const std::string path = s_directory + "/" + name;
  TIFF* tiff = TIFFOpen(path.c_str(), mode);
  if (tiff == nullptr) fail("cannot open " + path);
  for (const Page& page : pages) {
    setTags(tiff, page);
    if (page.tileSide != 0) {
      writeTiles(tiff, page);
    } else {
      const std::uint16_t planes = page.planar == PLANARCONFIG_SEPARATE ? page.samplesPerPixel : 1;
      for (std::uint16_t plane = 0; plane < planes; ++plane) {
        for (std::uint32_t y = 0; y < page.height; ++y) {
          std::vector<unsigned char> row = page.row(y, plane);
          if (TIFFWriteScanline(tiff, row.data(), y, plane) < 0) fail("a row of " + path);
        }
      }
    }
    if (!TIFFWriteDirectory(tiff)) fail("a page of " + path);
  }
  TIFFClose(tiff);
}

template <class T>
std::vector<unsigned char> rowOf(std::uint32_t width, const std::function<T(std::uint32_t)>& at) {
  std::vector<unsigned char> row(width * sizeof(T));
  for (std::uint32_t x = 0; x < width; ++x) {
    const T value = at(x);
    std::memcpy(row.data() + x * sizeof(T), &value, sizeof(T));
  }
  return row;
}

void writeJpeg(const std::string& name, int width, int height, int pixelFormat, int channels,
               int subsampling) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * channels));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        pixels[static_cast<std::size_t>((y * width + x) * channels + c)] =
            static_cast<unsigned char>(c == 0   ? 16 * x
                                       : c == 1 ? 16 * y
                                                : 200 - 8 * (x + y));
      }
    }
  }
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(handle, pixels.data(), width, 0, height, pixelFormat, &jpeg, &size, subsampling,
                  95, 0) != 0) {
    fail(tjGetErrorStr2(handle));
  }
  const std::string path = s_directory + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(jpeg, 1, size, file) != size || std::fclose(file) != 0) {
    fail("cannot write " + path);
  }
  tjFree(jpeg);
  tjDestroy(handle);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) fail("usage: make-test-files DIRECTORY");
  s_directory = argv[1];

  // 5 x 3 grey, x + 10 y, LZW, one row per strip.
  Page grey8{5, 3};
  grey8.compression = COMPRESSION_LZW;
  grey8.row = [](std::uint32_t y, std::uint16_t) {
    return rowOf<std::uint8_t>(5, [y](std::uint32_t x) { return x + 10 * y; });
  };
  writeTiff("grey8-lzw-strips.tif", "w", {grey8});

  // 20 x 18 16-bit grey, 1000 x + y, Deflate, tiles of 16, most significant byte first.
  Page grey16{20, 18, 1, 16};
  grey16.compression = COMPRESSION_ADOBE_DEFLATE;
  grey16.tileSide = 16;
  grey16.row = [](std::uint32_t y, std::uint16_t) {
    return rowOf<std::uint16_t>(20, [y](std::uint32_t x) { return 1000 * x + y; });
  };
  writeTiff("grey16-deflate-tiles-big-endian.tif", "wb", {grey16});

  // 10 x 2 bilevel where white is 0, PackBits: row 0 alternates, row 1 is all ink.
  Page bilevel{10, 2, 1, 1};
  bilevel.photometric = PHOTOMETRIC_MINISWHITE;
  bilevel.compression = COMPRESSION_PACKBITS;
  bilevel.row = [](std::uint32_t y, std::uint16_t) {
    return y == 0 ? std::vector<unsigned char>{0xAA, 0x80} : std::vector<unsigned char>{0xFF, 0xC0};
  };
  writeTiff("bilevel-miniswhite-packbits.tif", "w", {bilevel});

  // Three 4 x 2 float pages, x + 0.5 y - page, spacings 0.5, 0.25 and 3, with a thumbnail
  // after the first page.
  std::vector<Page> stack;
  for (int page = 0; page < 3; ++page) {
    Page floats{4, 2, 1, 32, SAMPLEFORMAT_IEEEFP};
    floats.xResolution = 2;
    floats.yResolution = 4;
    floats.description = page == 0 ? "made by hand\nspacing=3\n" : nullptr;
    floats.row = [page](std::uint32_t y, std::uint16_t) {
      return rowOf<float>(4, [y, page](std::uint32_t x) {
        return static_cast<float>(x) + 0.5f * static_cast<float>(y) - static_cast<float>(page);
      });
    };
    stack.push_back(floats);
    if (page == 0) {
      Page thumbnail{2, 1};
      thumbnail.subfileType = FILETYPE_REDUCEDIMAGE;
      thumbnail.row = [](std::uint32_t, std::uint16_t) { return std::vector<unsigned char>{9, 9}; };
      stack.push_back(thumbnail);
    }
  }
  writeTiff("float-stack-with-thumbnail.tif", "w", stack);

  // 2 x 1 RGB of 16 bits: (0x1234, 0x8080, 0xFFFF) and (0, 0x00FF, 0x0100).
  Page rgb16{2, 1, 3, 16};
  rgb16.photometric = PHOTOMETRIC_RGB;
  rgb16.row = [](std::uint32_t, std::uint16_t) {
    const std::uint16_t samples[] = {0x1234, 0x8080, 0xFFFF, 0, 0x00FF, 0x0100};
    return rowOf<std::uint16_t>(6, [&](std::uint32_t i) { return samples[i]; });
  };
  writeTiff("rgb16.tif", "w", {rgb16});

  // 4 x 1 palette of 4 bits: indexes 0, 5, 10, 15 (entry i is 17 i, 17 (15 - i), 128).
  Page palette{4, 1, 1, 4};
  palette.photometric = PHOTOMETRIC_PALETTE;
  palette.row = [](std::uint32_t, std::uint16_t) { return std::vector<unsigned char>{0x05, 0xAF}; };
  writeTiff("palette4.tif", "w", {palette});

  // 2 x 1 RGBA in separate planes: plane p holds 10 p + x.
  Page planes{2, 1, 4, 8};
  planes.photometric = PHOTOMETRIC_RGB;
  planes.planar = PLANARCONFIG_SEPARATE;
  planes.row = [](std::uint32_t, std::uint16_t plane) {
    return std::vector<unsigned char>{static_cast<unsigned char>(10 * plane),
                                      static_cast<unsigned char>(10 * plane + 1)};
  };
  writeTiff("rgba-separate-planes.tif", "w", {planes});

  // 32-bit unsigned grey: one file that fits the int type, one that does not.
  for (const auto& [name, large] : {std::pair{"uint32-fits.tif", 2147483647u},
                                    std::pair{"uint32-too-large.tif", 4000000000u}}) {
    Page wide{2, 1, 1, 32};
    wide.row = [large](std::uint32_t, std::uint16_t) {
      return rowOf<std::uint32_t>(2, [large](std::uint32_t x) { return x == 0 ? 7u : large; });
    };
    writeTiff(name, "w", {wide});
  }

  // 2 x 1 grey of 64-bit float, which no pixel type holds.
  Page doubles{2, 1, 1, 64, SAMPLEFORMAT_IEEEFP};
  doubles.row = [](std::uint32_t, std::uint16_t) {
    return rowOf<double>(2, [](std::uint32_t x) { return 0.5 * x; });
  };
  writeTiff("float64.tif", "w", {doubles});

  // Two pages of different sizes.
  Page small{2, 2};
  small.row = [](std::uint32_t, std::uint16_t) { return std::vector<unsigned char>{1, 2}; };
  Page large{3, 3};
  large.row = [](std::uint32_t, std::uint16_t) { return std::vector<unsigned char>{1, 2, 3}; };
  writeTiff("pages-of-two-sizes.tif", "w", {small, large});

  // 16 x 8 JPEGs: grey 16 x; colour (16 x, 16 y, 200 - 8 (x + y)) without subsampling; CMYK.
  writeJpeg("grey.jpg", 16, 8, TJPF_GRAY, 1, TJSAMP_GRAY);
  writeJpeg("colour.jpg", 16, 8, TJPF_RGB, 3, TJSAMP_444);
  writeJpeg("cmyk.jpg", 16, 8, TJPF_CMYK, 4, TJSAMP_444);
  return 0;
}
