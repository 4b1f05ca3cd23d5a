// trel-header: writes an image header in its serialized form from name=value lines, and reads a
// serialized header back into JSON, with the imaging library's own header serialization.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/core/Exception.h"
#include "host/io/MemoryStream.h"
#include "run/HeaderImage.h"
#include "run/HeaderJson.h"
#include "tools/common/CommandLine.h"
#include "tools/common/HelpText.h"
#include "tools/common/ToolMain.h"
#include "tools/trel-header/FileByteInput.h"
#include "tools/trel-header/HeaderText.h"
#include "tools/trel-header/HexText.h"

namespace {

using namespace trel::tools;

using trel::run::formatJson;
using trel::run::HeaderImage;
using trel::run::headerJson;

// Converts image headers both ways between text and serialized bytes, leaving the byte layout to
// HeaderImage. encode fills a new image from standard input, serializes it in memory and reads the
// bytes back as a trial before it writes any of them. decode opens an Input, reads through
// decodeHex or decodeRaw, and prints the image as JSON even when the header broke off part way.
// Both directions share one size bound, and both return exit statuses that runTool passes on or
// lowers when the output fails.
constexpr const char* kName = "trel-header";
std::string usage() {
  return "usage: trel-header encode [--hex]\n"
         "       trel-header decode [--hex] [FILE]\n"
         "\n" +
         wrappedText(
             "encode reads name=value lines from standard input and writes the serialized "
             "header to standard output, raw or, with --hex, as hex bytes. Names: " +
             headerTextNames() +
             ". A name left out keeps the value of a new image. Blank lines and lines "
             "starting with # are ignored.") +
         "decode reads a serialized header from FILE or standard input (with --hex, as hex text) "
         "and\n"
         "prints its fields and bytesRead as JSON. It decodes headers of at most 65536 bytes; hex\n"
         "text stops at the first character that is neither a hex digit nor white space.\n"
         "\n"
         "  --hex      read or write hex text instead of raw bytes\n"
         "  --help     print this text\n"
         "  --version  print the version\n"
         "\n"
         "Exit status: 0 done; 1 the header could not be read (the fields as far as they were "
         "read\n"
         "are still printed); 2 bad usage, a line that does not parse, unusable hex text or a "
         "file\n"
         "that does not open.\n";
}

struct Options {
  std::string command;
  bool hex = false;
  std::vector<std::string> files;
};

// The checks run in an order that names the first thing to put right: a missing command, an
// unknown one, then files that do not suit it. encode refuses even "-" as a file, while decode
// takes it for standard input.
Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  CommandLine line;
  line.app().add_flag("--hex", options.hex);
  line.app().add_option("COMMAND", options.command);
  line.app().add_option("FILE", options.files);
  line.parse(args);
  if (options.command.empty()) throw UsageError("a command is missing: encode or decode");
  if (options.command != "encode" && options.command != "decode") {
    throw UsageError("unknown command " + options.command);
  }
  if (options.command == "encode" && !options.files.empty()) {
    throw UsageError("encode reads standard input only");
  }
  if (options.files.size() > 1) throw UsageError("decode reads one file");
  return options;
}

// Real headers are tens of bytes; this bounds what a header of endless sizes can make the tool
// read and print.
constexpr unsigned int kMaxHeaderBytes = 65536;

/// Why decode would refuse these bytes, or "" when it reads them whole: encode writes nothing
/// that decode would refuse.
std::string decodeRefusal(const trel::Array<unsigned char>& bytes) {
  // The bound is inclusive: 65536 bytes pass and 65537 are refused, just as decode allows. Testing
  // the size first also spares the trial read for a header that is too long anyway.
  if (bytes.getCount() > kMaxHeaderBytes) {
    return "the header would be " + std::to_string(bytes.getCount()) + " bytes, more than the " +
           std::to_string(kMaxHeaderBytes) + " that decode reads; give fewer dimensions";
  }
  // The trial reads into an image of its own, so it cannot disturb the one being encoded.
  const trel::Ptr<HeaderImage> check(new HeaderImage());
  const trel::Ptr<trel::MemoryInputStream> stream(
      new trel::MemoryInputStream(bytes.getData(), bytes.getCount()));
  try {
    check->deserialize(*stream);
  } catch (const trel::Exception& e) {
    return std::string("decode would refuse this header: ") + e.what();
  }
  return "";
}

int encode(const Options& options) {
  const trel::Ptr<HeaderImage> image(new HeaderImage());
  // A bad line ends the run before anything is serialized, so the half-changed image is dropped
  // and standard output stays empty.
  try {
    applyHeaderText(std::cin, *image);
  } catch (const HeaderTextError& e) {
    printError(kName, e.what());
    return EXIT_USAGE;
  }
  const trel::Ptr<trel::MemoryOutputStream> stream(new trel::MemoryOutputStream());
  image->serialize(*stream);
  const trel::Array<unsigned char>& bytes = stream->getBytes();
  // This must stay ahead of the writing below: once bytes are out, a refusal could not take them
  // back.
  if (const std::string refusal = decodeRefusal(bytes); !refusal.empty()) {
    printError(kName, refusal);
    return EXIT_USAGE;
  }
  if (options.hex) {
    std::fputs(toHexText(bytes.getData(), bytes.getCount()).c_str(), stdout);
  } else {
    std::fwrite(bytes.getData(), 1, bytes.getCount(), stdout);
  }
  // Flushing here brings out a write error that buffering would otherwise hide until after the
  // status was chosen.
  return std::fflush(stdout) == 0 ? EXIT_DONE : EXIT_FAILED;
}

/// Where decode reads from: standard input or the one file, closed again on the way out.
class Input {
 public:
  // With no file or "-", m_file stays null, which stands for standard input throughout the class:
  // file() then gives stdin and the destructor closes nothing. A failed open throws InputError,
  // which goes past decode and ends in runTool with exit status 2.
  explicit Input(const std::vector<std::string>& files) {
    if (files.empty() || files.front() == "-") return;
    m_file = std::fopen(files.front().c_str(), "rb");
    if (m_file == nullptr) {
      throw InputError("cannot open " + files.front() + ": " + std::strerror(errno));
    }
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() {
    if (m_file != nullptr) std::fclose(m_file);
  }
  std::FILE* file() const { return m_file != nullptr ? m_file : stdin; }

 private:
  std::FILE* m_file = nullptr;
};

/// Reads the header; a failed read is reported and the fields read so far are kept.
int readHeader(HeaderImage& image, trel::iByteInputStream& stream) {
  // The exception stops here so that the caller can still print the image, which keeps the fields
  // set before the failure.
  try {
    image.deserialize(stream);
    return EXIT_DONE;
  } catch (const trel::Exception& e) {
    printError(kName, e.what());
    return EXIT_FAILED;
  }
}

// Only a warning: the exit status stays that of the header, which was read completely.
void warnAboutRest(unsigned int bytesRead) {
  printError(kName, "the input goes on after the header's " + std::to_string(bytesRead) +
                        " bytes; the rest was not read");
}

// What either way of reading hands back to decode; bytesRead goes into the JSON next to the
// fields.
struct Decoded {
  int status;
  unsigned int bytesRead;
};

Decoded decodeHex(HeaderImage& image, std::FILE* file) {
  std::vector<unsigned char> bytes;
  try {
    // The two failures part here. A read error gives exit status 1 with 0 bytes read, and decode
    // still prints the image, which then holds the values of a new one. A HexTextError is left to
    // decode, which prints no JSON and gives exit status 2.
    bytes = readHexText(file, kMaxHeaderBytes);
  } catch (const HexReadError& e) {
    printError(kName, e.what());
    return {EXIT_FAILED, 0};
  }
  const trel::Ptr<trel::MemoryInputStream> stream(
      new trel::MemoryInputStream(bytes.data(), static_cast<unsigned int>(bytes.size())));
  const int status = readHeader(image, *stream);
  // Bytes left over mean something only after a complete read; after a failure the position merely
  // shows how far it got.
  if (status == EXIT_DONE && stream->getRemaining() > 0) warnAboutRest(stream->getPosition());
  return {status, stream->getPosition()};
}

// Here the bound works during the read: asking for more than 65536 bytes raises a trel::Exception,
// which readHeader turns into exit status 1, with the fields so far still printed. Too much hex
// text instead ends with status 2.
Decoded decodeRaw(HeaderImage& image, std::FILE* file) {
  const trel::Ptr<FileByteInput> stream(new FileByteInput(file, kMaxHeaderBytes));
  const int status = readHeader(image, *stream);
  // hasMore may have to wait for input, so it is asked only after a successful read.
  if (status == EXIT_DONE && stream->hasMore()) warnAboutRest(stream->getBytesRead());
  return {status, stream->getBytesRead()};
}

int decode(const Options& options) {
  const Input input(options.files);
  const trel::Ptr<HeaderImage> image(new HeaderImage());
  Decoded decoded{};
  try {
    decoded = options.hex ? decodeHex(*image, input.file()) : decodeRaw(*image, input.file());
  } catch (const HexTextError& e) {
    printError(kName, e.what());
    return EXIT_USAGE;
  }
  // Reached with exit status 1 as well as 0, so a script has to look at the status and not just at
  // whether JSON came out.
  std::fputs(formatJson(headerJson(*image, decoded.bytesRead)).c_str(), stdout);
  return decoded.status;
}

}  // namespace

int main(int argc, char** argv) {
  return runTool(kName, usage(), argc, argv, [](const std::vector<std::string>& args) {
    // parseOptions has let through only the two commands, so whatever is not encode is decode.
    const Options options = parseOptions(args);
    return options.command == "encode" ? encode(options) : decode(options);
  });
}
