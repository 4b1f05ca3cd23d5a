/* libjpeg's encoder behind a C boundary: its error jumps land in this file alone. */
#include "raster/io/JpegEncoder.h"

#include <setjmp.h>
#include <stdio.h>
#include <string.h>

/* After <stdio.h>, which they need. */
#include <jerror.h>
#include <jpeglib.h>

/* Rows handed to the encoder at a time; it keeps its own few rows of blocks. */
enum { ROWS_AT_A_TIME = 16 };

_Static_assert(TREL_JPEG_MESSAGE_SIZE >= JMSG_LENGTH_MAX, "libjpeg's messages fit the failure's");

typedef struct Encoder {
  struct jpeg_compress_struct compressor;
  struct jpeg_error_mgr errors;
  struct jpeg_destination_mgr destination;
  jmp_buf jump;
  const TrelJpegSink* sink;
  TrelJpegFailure* failure;
} Encoder;

static Encoder* encoderOf(j_compress_ptr compressor) {
  return (Encoder*)compressor->client_data;
}

static void onError(j_common_ptr common) {
  Encoder* encoder = (Encoder*)common->client_data;
  (*common->err->format_message)(common, encoder->failure->message);
  longjmp(encoder->jump, 1);
}

/* The encoder's warnings would go to standard error; none of them spoils the file. */
static void keepQuiet(j_common_ptr common) {
  (void)common;
}

/* Hands the sink `filled` bytes and, unless this is the last call, takes the next block. */
static void handOver(j_compress_ptr compressor, size_t filled, int last) {
  Encoder* encoder = encoderOf(compressor);
  unsigned char* next = NULL;
  const int error = (*encoder->sink->take)(encoder->sink->owner, filled, last ? NULL : &next);
  if (error != 0) {
    encoder->failure->sinkError = error;
    ERREXIT(compressor, JERR_FILE_WRITE);
  }
  if (last) return;
  encoder->destination.next_output_byte = next;
  encoder->destination.free_in_buffer = encoder->sink->blockSize;
}

static void startBlocks(j_compress_ptr compressor) {
  handOver(compressor, 0, 0);
}

static boolean takeFullBlock(j_compress_ptr compressor) {
  handOver(compressor, encoderOf(compressor)->sink->blockSize, 0);
  return TRUE;
}

static void takeLastBlock(j_compress_ptr compressor) {
  const Encoder* encoder = encoderOf(compressor);
  handOver(compressor, encoder->sink->blockSize - encoder->destination.free_in_buffer, 1);
}

static void configure(j_compress_ptr compressor, const TrelJpegPicture* picture,
                      const TrelJpegSettings* settings) {
  compressor->image_width = picture->width;
  compressor->image_height = picture->height;
  compressor->input_components = picture->channels;
  compressor->in_color_space = picture->channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(compressor);
  jpeg_set_quality(compressor, settings->quality, TRUE);
  compressor->restart_interval = settings->restartInterval;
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
static int encodeGuarded(Encoder* encoder, const TrelJpegPicture* picture,
                         const TrelJpegSettings* settings) {
  if (setjmp(encoder->jump)) return -1;
  jpeg_create_compress(&encoder->compressor);
  encoder->destination.init_destination = startBlocks;
  encoder->destination.empty_output_buffer = takeFullBlock;
  encoder->destination.term_destination = takeLastBlock;
  encoder->compressor.dest = &encoder->destination;
  configure(&encoder->compressor, picture, settings);
  jpeg_start_compress(&encoder->compressor, TRUE);
  writeRows(&encoder->compressor, picture);
  jpeg_finish_compress(&encoder->compressor);
  return 0;
}

int trelJpegEncode(const TrelJpegPicture* picture, const TrelJpegSettings* settings,
                   const TrelJpegSink* sink, TrelJpegFailure* failure) {
  Encoder encoder;
  memset(&encoder, 0, sizeof encoder);
  memset(failure, 0, sizeof *failure);
  encoder.sink = sink;
  encoder.failure = failure;
  encoder.compressor.err = jpeg_std_error(&encoder.errors);
  encoder.errors.error_exit = onError;
  encoder.errors.output_message = keepQuiet;
  encoder.compressor.client_data = &encoder;
  const int status = encodeGuarded(&encoder, picture, settings);
  jpeg_destroy_compress(&encoder.compressor);
  return status;
}
