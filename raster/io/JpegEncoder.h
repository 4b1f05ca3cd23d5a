/* JPEG encoding through libjpeg's own interface, kept in C: libjpeg reports errors by longjmp,
   which must never cross C++ frames. The file is written in blocks as it is encoded, so that no
   more than a block of it is held in memory. */
#ifndef TREL_RASTER_IO_JPEG_ENCODER_H
#define TREL_RASTER_IO_JPEG_ENCODER_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { TREL_JPEG_MESSAGE_SIZE = 200 };

/* 8-bit grey (1 channel) or RGB (3), rows without padding. */
typedef struct TrelJpegPicture {
  uint32_t width;
  uint32_t height;
  int channels;
  const unsigned char* pixels;
} TrelJpegPicture;

/* Why an encoding failed: the error number of a failed write to the file (0 when none), else
   libjpeg's message. */
typedef struct TrelJpegFailure {
  int writeError;
  char message[TREL_JPEG_MESSAGE_SIZE];
} TrelJpegFailure;

/* Writes the picture to `file` as a baseline JPEG of `quality` (1 to 100) with the accurate DCT,
   colour without chroma subsampling. 0 on success; otherwise nonzero, and `failure` says why. */
int trelJpegEncode(const TrelJpegPicture* picture, int quality, FILE* file,
                   TrelJpegFailure* failure);

#ifdef __cplusplus
}
#endif

#endif
