/* libjpeg's encoder behind a C boundary: its error jumps land in this file alone. */
#include "raster/io/JpegEncoder.h"

#include <errno.h>
#include <setjmp.h>
#include <string.h>

/* After <stdio.h>, which they need. */
#include <jerror.h>
#include <jpeglib.h>

/* A few writes for a file of megabytes, and nothing next to the picture itself. */
enum { BLOCK_SIZE = 64 * 1024 };
/* Rows handed to the encoder at a time; it keeps its own few rows of blocks. */
enum { ROWS_AT_A_TIME = 16 };

_Static_assert(TREL_JPEG_MESSAGE_SIZE >= JMSG_LENGTH_MAX, "libjpeg's messages fit the failure's");

typedef struct Encoder {
  struct jpeg_compress_struct compressor;
  struct jpeg_error_mgr errors;
  struct jpeg_destination_mgr destination;
  jmp_buf jump;
  FILE* file;
  JOCTET* block;
  TrelJpegFailure* failure;
} Encoder;

static Encoder* encoderOf(j_common_ptr common) {
  return (Encoder*)common->client_data;
}

static void onError(j_common_ptr common) {
  Encoder* encoder = encoderOf(common);
  (*common->err->format_message)(common, encoder->failure->message);
  longjmp(encoder->jump, 1);
}

/* The encoder's warnings would go to standard error; none of them spoils the file. */
static void keepQuiet(j_common_ptr common) {
  (void)common;
}

static void writeBlock(j_compress_ptr compressor, size_t size) {
  Encoder* encoder = encoderOf((j_common_ptr)compressor);
  errno = 0;
  if (size != 0 && fwrite(encoder->block, 1, size, encoder->file) != size) {
    encoder->failure->writeError = errno != 0 ? errno : EIO;
    ERREXIT(compressor, JERR_FILE_WRITE);
  }
}

static void resetBlock(j_compress_ptr compressor) {
  Encoder* encoder = encoderOf((j_common_ptr)compressor);
  encoder->destination.next_output_byte = encoder->block;
  encoder->destination.free_in_buffer = BLOCK_SIZE;
}

static void startBlocks(j_compress_ptr compressor) {
  Encoder* encoder = encoderOf((j_common_ptr)compressor);
  encoder->block =
      (JOCTET*)(*compressor->mem->alloc_small)((j_common_ptr)compressor, JPOOL_IMAGE, BLOCK_SIZE);
  resetBlock(compressor);
}

static boolean writeFullBlock(j_compress_ptr compressor) {
  writeBlock(compressor, BLOCK_SIZE);
  resetBlock(compressor);
  return TRUE;
}

static void writeLastBlock(j_compress_ptr compressor) {
  writeBlock(compressor,
             BLOCK_SIZE - encoderOf((j_common_ptr)compressor)->destination.free_in_buffer);
}

static void configure(j_compress_ptr compressor, const TrelJpegPicture* picture, int quality) {
  compressor->image_width = picture->width;
  compressor->image_height = picture->height;
  compressor->input_components = picture->channels;
  compressor->in_color_space = picture->channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(compressor);
  jpeg_set_quality(compressor, quality, TRUE);
  /* libjpeg's default, said here because the files of the other writers depend on it. */
  compressor->dct_method = JDCT_ISLOW;
  for (int i = 0; i < compressor->num_components; ++i) {
    compressor->comp_info[i].h_samp_factor = 1;
    compressor->comp_info[i].v_samp_factor = 1;
  }
}

static void writeRows(j_compress_ptr compressor, const TrelJpegPicture* picture) {
  const size_t rowBytes = (size_t)picture->width * (size_t)picture->channels;
  JSAMPROW rows[ROWS_AT_A_TIME];
  while (compressor->next_scanline < compressor->image_height) {
    const JDIMENSION first = compressor->next_scanline;
    JDIMENSION count = compressor->image_height - first;
    if (count > ROWS_AT_A_TIME) count = ROWS_AT_A_TIME;
    /* The encoder only reads the rows. */
    for (JDIMENSION i = 0; i < count; ++i) {
      rows[i] = (JSAMPROW)(picture->pixels + (size_t)(first + i) * rowBytes);
    }
    jpeg_write_scanlines(compressor, rows, count);
  }
}

/* Every local here is left as it was when an error jumps back, as setjmp asks. */
static int encodeGuarded(Encoder* encoder, const TrelJpegPicture* picture, int quality) {
  if (setjmp(encoder->jump)) return -1;
  jpeg_create_compress(&encoder->compressor);
  encoder->destination.init_destination = startBlocks;
  encoder->destination.empty_output_buffer = writeFullBlock;
  encoder->destination.term_destination = writeLastBlock;
  encoder->compressor.dest = &encoder->destination;
  configure(&encoder->compressor, picture, quality);
  jpeg_start_compress(&encoder->compressor, TRUE);
  writeRows(&encoder->compressor, picture);
  jpeg_finish_compress(&encoder->compressor);
  return 0;
}

int trelJpegEncode(const TrelJpegPicture* picture, int quality, FILE* file,
                   TrelJpegFailure* failure) {
  Encoder encoder;
  memset(&encoder, 0, sizeof encoder);
  memset(failure, 0, sizeof *failure);
  encoder.file = file;
  encoder.failure = failure;
  encoder.compressor.err = jpeg_std_error(&encoder.errors);
  encoder.errors.error_exit = onError;
  encoder.errors.output_message = keepQuiet;
  encoder.compressor.client_data = &encoder;
  const int status = encodeGuarded(&encoder, picture, quality);
  jpeg_destroy_compress(&encoder.compressor);
  return status;
}
