/* The libpng calls, kept in C: libpng reports errors by longjmp, and a longjmp must never cross
   C++ frames. Every function here catches the jump itself and answers with a status and a
   message; the C++ side turns those into exceptions. */
#ifndef EXAMPLES_IMAGE_IO_PNG_CODEC_H
#define EXAMPLES_IMAGE_IO_PNG_CODEC_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { EXAMPLE_PNG_MESSAGE_SIZE = 256 };
/* The status of a header whose sides are valid PNG but beyond the reader's limit. */
enum { EXAMPLE_PNG_TOO_LARGE = 1 };

/* A picture as this project holds it: grey of 8 or 16 bits, or RGB / RGBA of 8 bits, rows
   without padding, 16-bit samples in the machine's byte order. */
typedef struct ExamplePngPicture {
  uint32_t width;
  uint32_t height;
  int channels;
  int bitsPerSample;
} ExamplePngPicture;

typedef struct ExamplePngDecoder ExamplePngDecoder;

/* A decoder over a PNG held in memory; null when no memory is left. */
ExamplePngDecoder* examplePngDecoderCreate(const unsigned char* data, size_t size);
/* Reads the header and converts every PNG kind to one of the pictures above (a palette of grey
   entries only to grey). 0 on success; EXAMPLE_PNG_TOO_LARGE, with the sides in picture, when a
   side is beyond maxSide; negative for a broken file. */
int examplePngDecoderReadHeader(ExamplePngDecoder* decoder, uint32_t maxSide,
                                ExamplePngPicture* picture);
/* Decodes all rows into pixels, which must hold height rows of the picture's row size. 0 on
   success. */
int examplePngDecoderReadPixels(ExamplePngDecoder* decoder, unsigned char* pixels);
/* Why the last call failed. */
const char* examplePngDecoderMessage(const ExamplePngDecoder* decoder);
void examplePngDecoderDestroy(ExamplePngDecoder* decoder);

#ifdef __cplusplus
}
#endif

#endif
