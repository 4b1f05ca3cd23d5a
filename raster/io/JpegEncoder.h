/* JPEG encoding through libjpeg's own interface, kept in C: libjpeg reports errors by longjmp,
   which must never cross C++ frames. The encoder fills blocks that a sink takes as they fill (a
   file writes each and fills it again), so that no more of the file is held than the sink
   keeps. */
#ifndef TREL_RASTER_IO_JPEG_ENCODER_H
#define TREL_RASTER_IO_JPEG_ENCODER_H

#include <stddef.h>
#include <stdint.h>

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

/* `quality` from 1 to 100; a `restartInterval` of N MCUs (blocks of 8 x 8 pixels of every
   channel) puts a restart marker after every N, 0 none. */
typedef struct TrelJpegSettings {
  int quality;
  unsigned restartInterval;
} TrelJpegSettings;

/* Where the encoded bytes go. `take` is called first with `filled` 0 and gives the first block,
   then each time a block is full, and last with `next` null for the bytes of the last block. It
   returns 0, or an error number (errno's) when it cannot take or give a block; it must not
   throw. Every block is `blockSize` bytes. */
typedef struct TrelJpegSink {
  int (*take)(void* owner, size_t filled, unsigned char** next);
  void* owner;
  size_t blockSize;
} TrelJpegSink;

/* Why an encoding failed: the sink's error number (0 when none), else libjpeg's message. */
typedef struct TrelJpegFailure {
  int sinkError;
  char message[TREL_JPEG_MESSAGE_SIZE];
} TrelJpegFailure;

/* Encodes the picture as a baseline JPEG with the accurate DCT, colour without chroma
   subsampling. 0 on success; otherwise nonzero, and `failure` says why. */
int trelJpegEncode(const TrelJpegPicture* picture, const TrelJpegSettings* settings,
                   const TrelJpegSink* sink, TrelJpegFailure* failure);

#ifdef __cplusplus
}
#endif

#endif
