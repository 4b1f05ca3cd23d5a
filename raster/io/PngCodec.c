/* libpng behind a C boundary: every setjmp is in this file, so libpng's error jumps land here. */
#include "raster/io/PngCodec.h"

#include <png.h>
#include <stdlib.h>
#include <string.h>

struct ExamplePngDecoder {
  png_structp png;
  png_infop info;
  const unsigned char* data;
  size_t size;
  size_t offset;
  ExamplePngPicture picture;
  png_bytep* rows;
  /* The palette of a palette picture as 4 bytes per entry (RGBA, or the grey level first). */
  int paletteEntries;
  unsigned char palette[4 * 256];
  char message[EXAMPLE_PNG_MESSAGE_SIZE];
};

static void setMessage(char* message, const char* text) {
  strncpy(message, text, EXAMPLE_PNG_MESSAGE_SIZE - 1);
  message[EXAMPLE_PNG_MESSAGE_SIZE - 1] = '\0';
}

static void onError(png_structp png, png_const_charp text) {
  setMessage((char*)png_get_error_ptr(png), text);
  png_longjmp(png, 1);
}

/* libpng reports some damage only as a warning and reads on: a failed check or a broken stream
   in a critical chunk (the image data above all), and a transparency chunk that does not fit
   the picture. Those would give wrong pixels in silence. Other warnings (an unknown or damaged
   ancillary chunk, which is skipped) leave the pixels right. Chunk warnings start with the
   chunk's name; a capital first letter marks it critical. */
static int meansDamage(const char* text) {
  const int chunkWarning = strlen(text) > 5 && text[4] == ':';
  if (chunkWarning && text[0] >= 'A' && text[0] <= 'Z') return 1;
  return strcmp(text, "tRNS: invalid") == 0;
}

static void onReadWarning(png_structp png, png_const_charp text) {
  if (meansDamage(text)) onError(png, text);
}

/* libpng zeroes every buffer it takes for a chunk's data before it reads the data, so a file of
   a few hundred bytes that announces a chunk of 2 GB cost 2 GB and a second. No chunk's data is
   longer than the file; the slack holds libpng's rows and what it inflates from an ancillary
   chunk (8 MB at most). A block refused here is libpng's "out of memory", and the read then
   fails where the file ends, as before. */
enum { ALLOCATION_SLACK = 16 << 20 };

static png_voidp boundedMalloc(png_structp png, png_alloc_size_t size) {
  const ExamplePngDecoder* decoder = (const ExamplePngDecoder*)png_get_mem_ptr(png);
  if (size > decoder->size + ALLOCATION_SLACK) return NULL;
  return malloc(size);
}

static void plainFree(png_structp png, png_voidp block) {
  (void)png;
  free(block);
}

static void readFromMemory(png_structp png, png_bytep out, size_t length) {
  ExamplePngDecoder* decoder = (ExamplePngDecoder*)png_get_io_ptr(png);
  if (length > decoder->size - decoder->offset) png_error(png, "the file ends too early");
  memcpy(out, decoder->data + decoder->offset, length);
  decoder->offset += length;
}

static int isLittleEndian(void) {
  const uint16_t probe = 1;
  unsigned char first;
  memcpy(&first, &probe, 1);
  return first == 1;
}

ExamplePngDecoder* examplePngDecoderCreate(const unsigned char* data, size_t size) {
  ExamplePngDecoder* decoder = (ExamplePngDecoder*)calloc(1, sizeof(ExamplePngDecoder));
  if (decoder == NULL) return NULL;
  decoder->data = data;
  decoder->size = size;
  decoder->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, decoder->message, onError,
                                          onReadWarning, decoder, boundedMalloc, plainFree);
  if (decoder->png != NULL) decoder->info = png_create_info_struct(decoder->png);
  if (decoder->info == NULL) {
    examplePngDecoderDestroy(decoder);
    return NULL;
  }
  png_set_read_fn(decoder->png, decoder, readFromMemory);
  return decoder;
}

/* A palette picture is read as its indexes and mapped here: libpng maps an 8-bit index beyond
   the palette to black without a word, and a palette of grey entries only (and no
   transparency) is better read as grey. Entries are grey (1 channel), RGB or RGBA. */
static void readPalette(ExamplePngDecoder* decoder) {
  png_colorp palette = NULL;
  png_bytep alpha = NULL;
  int alphaCount = 0;
  png_get_PLTE(decoder->png, decoder->info, &palette, &decoder->paletteEntries);
  png_get_tRNS(decoder->png, decoder->info, &alpha, &alphaCount, NULL);
  int grey = alphaCount == 0;
  for (int i = 0; i < decoder->paletteEntries && grey; ++i) {
    grey = palette[i].red == palette[i].green && palette[i].red == palette[i].blue;
  }
  decoder->picture.channels = grey ? 1 : alphaCount == 0 ? 3 : 4;
  for (int i = 0; i < decoder->paletteEntries; ++i) {
    unsigned char* entry = decoder->palette + 4 * i;
    entry[0] = palette[i].red;
    entry[1] = palette[i].green;
    entry[2] = palette[i].blue;
    entry[3] = i < alphaCount ? alpha[i] : 255;
  }
}

/* Asks libpng for a grey (8 or 16 bit), RGB or RGBA (8 bit) result whatever the file holds;
   palette indexes come one byte each. */
static void chooseConversions(ExamplePngDecoder* decoder) {
  png_structp png = decoder->png;
  png_infop info = decoder->info;
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    readPalette(decoder);
    png_set_packing(png);
  }
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  /* A transparent colour key of a grey picture is dropped; for colour it becomes alpha. */
  if (colorType == PNG_COLOR_TYPE_RGB && png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_tRNS_to_alpha(png);
  }
  if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (bitDepth == 16) {
    if (colorType == PNG_COLOR_TYPE_GRAY) {
      if (isLittleEndian()) png_set_swap(png);
    } else {
      png_set_scale_16(png);
    }
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

static size_t pictureRowBytes(const ExamplePngPicture* picture) {
  return (size_t)picture->width * (size_t)picture->channels * (size_t)(picture->bitsPerSample / 8);
}

int examplePngDecoderReadHeader(ExamplePngDecoder* decoder, uint32_t maxSide,
                                ExamplePngPicture* picture) {
  if (setjmp(png_jmpbuf(decoder->png))) return -1;
  /* Every side PNG allows is read, so that a valid file beyond maxSide is told apart from a
     broken one; nothing is allocated for the rows before the sides are checked. */
  png_set_user_limits(decoder->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(decoder->png, decoder->info);
  decoder->picture.width = png_get_image_width(decoder->png, decoder->info);
  decoder->picture.height = png_get_image_height(decoder->png, decoder->info);
  if (decoder->picture.width > maxSide || decoder->picture.height > maxSide) {
    *picture = decoder->picture;
    return EXAMPLE_PNG_TOO_LARGE;
  }
  chooseConversions(decoder);
  const int indexed = decoder->paletteEntries > 0;
  if (!indexed) decoder->picture.channels = png_get_channels(decoder->png, decoder->info);
  decoder->picture.bitsPerSample = png_get_bit_depth(decoder->png, decoder->info);
  const int grey = decoder->picture.channels == 1 &&
                   (decoder->picture.bitsPerSample == 8 || decoder->picture.bitsPerSample == 16);
  const int colour = (decoder->picture.channels == 3 || decoder->picture.channels == 4) &&
                     decoder->picture.bitsPerSample == 8;
  const size_t libpngRowBytes =
      indexed ? decoder->picture.width : pictureRowBytes(&decoder->picture);
  if ((!grey && !colour) || png_get_rowbytes(decoder->png, decoder->info) != libpngRowBytes) {
    setMessage(decoder->message, "this kind of PNG cannot be converted");
    return -1;
  }
  *picture = decoder->picture;
  return 0;
}

/* Replaces the indexes at the start of every row by their palette entries, from the row's end
   backwards so that no index is overwritten before it is read. */
static int expandPalette(ExamplePngDecoder* decoder, unsigned char* pixels) {
  const size_t channels = (size_t)decoder->picture.channels;
  const size_t rowBytes = pictureRowBytes(&decoder->picture);
  for (uint32_t y = 0; y < decoder->picture.height; ++y) {
    unsigned char* row = pixels + (size_t)y * rowBytes;
    for (size_t x = decoder->picture.width; x-- > 0;) {
      if (row[x] >= decoder->paletteEntries) {
        snprintf(decoder->message, EXAMPLE_PNG_MESSAGE_SIZE,
                 "palette index %u is beyond the palette's %d entries", row[x],
                 decoder->paletteEntries);
        return -1;
      }
      memcpy(row + x * channels, decoder->palette + 4 * (size_t)row[x], channels);
    }
  }
  return 0;
}

int examplePngDecoderReadPixels(ExamplePngDecoder* decoder, unsigned char* pixels) {
  const size_t rowBytes = pictureRowBytes(&decoder->picture);
  decoder->rows = (png_bytep*)malloc(sizeof(png_bytep) * (size_t)decoder->picture.height);
  if (decoder->rows == NULL) {
    setMessage(decoder->message, "out of memory");
    return -1;
  }
  for (uint32_t y = 0; y < decoder->picture.height; ++y) {
    decoder->rows[y] = pixels + (size_t)y * rowBytes;
  }
  if (setjmp(png_jmpbuf(decoder->png))) return -1;
  png_read_image(decoder->png, decoder->rows);
  if (decoder->paletteEntries > 0 && expandPalette(decoder, pixels) != 0) return -1;
  png_read_end(decoder->png, NULL);
  return 0;
}

const char* examplePngDecoderMessage(const ExamplePngDecoder* decoder) {
  return decoder->message;
}

void examplePngDecoderDestroy(ExamplePngDecoder* decoder) {
  if (decoder == NULL) return;
  if (decoder->png != NULL) {
    png_destroy_read_struct(&decoder->png, decoder->info != NULL ? &decoder->info : NULL, NULL);
  }
  free(decoder->rows);
  free(decoder);
}
